// A list argument being built by the parser: the elements converted so far, in the storage that
// becomes the stored list and in room taken from the list parameter before they were (ListInput),
// and the bytes of a block element that the end of a queue entry cut off.
#pragma once

#include "ListParameters.h"

#include <any>
#include <cstddef>
#include <vector>

class ListBuild {
public:
    ListBuild() = default;
    ListBuild(const ListBuild&) = delete;
    ListBuild& operator=(const ListBuild&) = delete;
    ~ListBuild() { drop(); }

    // Starts a list of T for the instance, unless one is being built.
    template <typename T> void begin(ListInput* input, const Parameter::Index& index) {
        if (m_input != nullptr) {
            return;
        }
        m_input = input;
        m_index = index;
        m_list = std::vector<T>();
    }
    bool empty() const { return m_elements == 0; }
    template <typename T> std::vector<T>& elements() {
        return *std::any_cast<std::vector<T>>(&m_list);
    }
    // Room for more elements; the list is left as it was when there is none.
    Error::Info makeRoom(size_t more);
    // One element, in room taken for it.
    template <typename T> Error::Info push(T value) {
        Error::Info info = makeRoom(1);
        if (info.m_errnumber == Error::NoError) {
            elements<T>().push_back(std::move(value));
            ++m_elements;
        }
        return info;
    }
    // Block data in the byte order the block began with: whole elements are converted, the
    // bytes of one cut off wait for the rest.
    Error::Info appendBlockData(ByteView data);
    void setSwapped(bool swapped) { m_swapped = swapped; }
    // The list as the value a set function takes, without a copy. Its room is kept until drop,
    // once the set function has stored it.
    std::any take();
    // Gives the room back and forgets the list.
    void drop();

private:
    ListInput* m_input = nullptr;
    Parameter::Index m_index;
    std::any m_list;
    size_t m_elements = 0;
    size_t m_room = 0;
    bool m_swapped = false;
    unsigned char m_cut[8] = {};
    size_t m_cutLength = 0;
};
