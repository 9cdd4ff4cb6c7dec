#include "ListBuild.h"

#include <algorithm>

Error::Info ListBuild::makeRoom(size_t more) {
    const size_t needed = m_elements + more;
    if (needed <= m_room) {
        return Error::Info();
    }
    Error::Info info = m_input->reserve(m_index, needed, needed - m_room);
    if (info.m_errnumber == Error::NoError) {
        m_room = needed;
    }
    return info;
}

Error::Info ListBuild::appendBlockData(ByteView data) {
    const size_t width = m_input->blockElementBytes();
    Error::Info info;
    if (m_cutLength > 0) {
        const size_t taken = std::min(width - m_cutLength, data.size());
        std::copy(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(taken),
                  m_cut + m_cutLength);
        m_cutLength += taken;
        data.remove_prefix(taken);
        if (m_cutLength < width) {
            return info;
        }
        info = m_input->appendBlockElements(ByteView(m_cut, width), m_swapped, m_list);
        m_cutLength = 0;
        ++m_elements;
    }
    const size_t whole = data.size() / width * width;
    if (info.m_errnumber == Error::NoError) {
        info = m_input->appendBlockElements(data.substr(0, whole), m_swapped, m_list);
        m_elements += whole / width;
    }
    m_cutLength = data.size() - whole;
    std::copy(data.begin() + static_cast<std::ptrdiff_t>(whole), data.end(), m_cut);
    return info;
}

std::any ListBuild::take() { return m_input->share(m_list); }

void ListBuild::drop() {
    if (m_input != nullptr) {
        m_input->release(m_room);
    }
    m_input = nullptr;
    m_list.reset();
    m_elements = 0;
    m_room = 0;
    m_swapped = false;
    m_cutLength = 0;
}
