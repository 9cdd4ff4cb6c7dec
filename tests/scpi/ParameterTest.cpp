#include "ScalarParameters.h"

#include <gtest/gtest.h>

namespace {

struct CountingObserver : ParameterObserver {
    int calls = 0;
    void parameterChanged(const Parameter*) override { ++calls; }
};

TEST(Parameter, IndexKeyNamesOnlyExistingInstances) {
    IntParameter perChannel({8}, 0, 0, 0);
    IntParameter perPulse({8, 2}, 0, 0, 0);
    IntParameter noAxes({}, 0, 0, 0);
    // The key joins the indices with commas. A wrong number of indices, or one that reaches its
    // axis size, gives an empty key.
    EXPECT_EQ(perChannel.computeIndex({7}), "7");
    EXPECT_EQ(perChannel.computeIndex({8}), "");
    EXPECT_EQ(perChannel.computeIndex({1, 2}), "");
    EXPECT_EQ(perChannel.computeIndex({}), "");
    EXPECT_EQ(perPulse.computeIndex({0, 1}), "0,1");
    EXPECT_EQ(perPulse.computeIndex({0, 2}), "");
    EXPECT_EQ(noAxes.computeIndex({}), "");

    std::any out;
    // Without axes the key is empty, just as for an invalid index, so both parser functions answer
    // -114.
    EXPECT_EQ(noAxes.setValueParser(nullptr, {}, {5L}).m_errnumber, -114);
    EXPECT_EQ(noAxes.getValueParser(nullptr, {}, {}, out).m_errnumber, -114);
    EXPECT_EQ(perChannel.setValueParser(nullptr, {8}, {5L}).m_errnumber, -114);
    EXPECT_EQ(perChannel.setValueParser(nullptr, {0}, {}).m_errnumber, -109);
}

TEST(Parameter, FlagsAfterConstruction) {
    IntParameter p({1}, 0, 0, 0);
    EXPECT_EQ(p.getId(), -1);
    EXPECT_TRUE(p.isResettable());
    EXPECT_FALSE(p.isPersistent());
    EXPECT_FALSE(p.isOptional());
    EXPECT_FALSE(p.hasUpdateFunction());
    EXPECT_FALSE(p.hasRetrieveFunction());
    EXPECT_EQ(p.MoreBytesExpected(), 0);
}

TEST(Parameter, ObserversAreASetPerId) {
    IntParameter p({1}, 0, 0, 0);
    p.setId(7);
    CountingObserver a, b, never;
    p.addObserver(&a);
    // Adding twice registers once, and removing an observer that was not added does nothing.
    p.addObserver(&a);
    p.addObserver(&b);
    p.removeObserver(&never);
    p.setValue({0}, 3, 0);
    EXPECT_EQ(a.calls, 1);
    EXPECT_EQ(b.calls, 1);
    p.removeObserver(&a);
    // The 4 is stored silently, so b goes from 1 to 2 through the 5 alone.
    p.setValue({0}, 4, ValueFlags::SkipNotify);
    p.setValue({0}, 5, 0);
    EXPECT_EQ(a.calls, 1);
    EXPECT_EQ(b.calls, 2);

    // Another object with the same id shares the observers.
    IntParameter twin({1}, 0, 0, 0);
    twin.setId(7);
    twin.setValue({0}, 1, 0);
    EXPECT_EQ(b.calls, 3);
}

// A screen going away while a parameter change it caused is being notified: the first observer
// to be called frees the other, which must not be called afterwards. Run under AddressSanitizer
// a call of the freed observer is a use after free.
TEST(Parameter, ObserverFreedDuringNotificationIsNeverCalledAgain) {
    struct Peer : ParameterObserver {
        Parameter* parameter = nullptr;
        Peer* victim = nullptr; // removed and freed at the first call
        int calls = 0;
        void parameterChanged(const Parameter*) override {
            ++calls;
            if (victim != nullptr) {
                // Unregistered before it is freed, or the notification would still reach its
                // address. Clearing victim limits this to the first call.
                parameter->removeObserver(victim);
                delete victim;
                victim = nullptr;
            }
        }
    };
    IntParameter p({1}, 0, 0, 0);
    p.setId(8);
    // Observers are called in the order of their addresses: the lower one removes the other.
    Peer* remover = new Peer;
    Peer* second = new Peer;
    if (second < remover) {
        std::swap(remover, second);
    }
    remover->parameter = &p;
    remover->victim = second;
    CountingObserver last;
    p.addObserver(second);
    p.addObserver(remover);
    p.addObserver(&last);

    p.setValue({0}, 1, 0);
    p.setValue({0}, 2, 0);
    // The freed observer has no count left to check; the others must still get both changes.
    EXPECT_EQ(remover->calls, 2);
    EXPECT_EQ(last.calls, 2);

    // An observer that removes itself during the notification is not called again either.
    struct SelfRemover : ParameterObserver {
        Parameter* parameter = nullptr;
        int calls = 0;
        void parameterChanged(const Parameter*) override {
            ++calls;
            parameter->removeObserver(this);
        }
    } self;
    self.parameter = &p;
    p.addObserver(&self);
    p.setValue({0}, 3, 0);
    p.setValue({0}, 4, 0);
    // The first change still reaches self, the second does not, while last gets both and goes from
    // 2 to 4.
    EXPECT_EQ(self.calls, 1);
    EXPECT_EQ(last.calls, 4);
    // The registration must go before the object it points to.
    p.removeObserver(remover);
    delete remover;
}

TEST(Parameter, UpdateFunctionThatHandlesAValueKeepsTheStoredOne) {
    IntParameter i({1}, 0, 0, 5);
    StringParameter s({1}, "", '"', nullptr, "def");
    i.setId(1);
    s.setId(2);
    CountingObserver io, so;
    i.addObserver(&io);
    s.addObserver(&so);
    std::vector<std::any> seen;
    const auto handle = [&seen](Parameter*, std::any value, Parameter::Index, void*) {
        seen.push_back(value);
        return true;
    };
    i.setUpdateFunction(handle, nullptr);
    s.setUpdateFunction(handle, nullptr);
    i.setValue({0}, 9, 0);
    s.setValue({0}, "new", 0);
    EXPECT_EQ(i.getValue({0}, 0), 5);
    EXPECT_EQ(s.getValue(0), "def");
    EXPECT_EQ(io.calls, 1); // still notified
    EXPECT_EQ(so.calls, 0); // a handled string is not
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(std::any_cast<long>(seen[0]), 9);

    // Flag bit 0 stores without the function; an empty function detaches it.
    i.setValue({0}, 8, ValueFlags::SkipUpdate);
    EXPECT_EQ(i.getValue({0}, 0), 8);
    i.setUpdateFunction(nullptr, nullptr);
    i.setValue({0}, 7, 0);
    EXPECT_EQ(i.getValue({0}, 0), 7);
    EXPECT_EQ(seen.size(), 2u);
}

TEST(Parameter, RetrieveFunctionSuppliesReadsWhenItAnswers) {
    DoubleParameter d({2}, 0, 10, 1, 0.1, nullptr, nullptr);
    d.setId(3);
    d.setValue({1}, 2.5, 0);
    bool answer = false;
    int context = 0;
    d.setRetrieveFunction(
        [&answer, &context](Parameter*, Parameter::Index index, void* ctx, std::any& out) {
            EXPECT_EQ(ctx, &context);
            if (answer) {
                out = 4.0 + static_cast<double>(index[0]);
            }
            return answer;
        },
        &context);
    EXPECT_DOUBLE_EQ(d.getValue({1}, 0), 2.5);
    EXPECT_DOUBLE_EQ(d.getValue({0}, 0), 1.0);
    answer = true;
    EXPECT_DOUBLE_EQ(d.getValue({1}, 0), 5.0);
    EXPECT_DOUBLE_EQ(d.getValue({1}, ValueFlags::SkipRetrieve), 2.5);
    std::any out;
    d.getValueParser(nullptr, {0}, {}, out);
    EXPECT_DOUBLE_EQ(std::any_cast<double>(out), 4.0);
}

TEST(Parameter, ParaTypeOfValues) {
    EXPECT_EQ(getParaTypeOf(std::any()), ParaType::Unknown);
    // Types must match exactly: an int is not a long, which is why integer values are passed as 5L
    // or 42L.
    EXPECT_EQ(getParaTypeOf(std::any(1)), ParaType::Unknown);
    EXPECT_EQ(getParaTypeOf(std::any(std::vector<long>{})), ParaType::Unknown);
    EXPECT_EQ(getParaTypeOf(std::any(1L)), ParaType::Int);
    EXPECT_EQ(getParaTypeOf(std::any(1.0)), ParaType::Double);
    EXPECT_EQ(getParaTypeOf(std::any(std::string())), ParaType::String);
    // Scalar and list types share one enumeration, in which 4 to 8 are the lists.
    for (int t = 0; t <= 10; ++t) {
        EXPECT_EQ(isListType(static_cast<ParaType>(t)), t >= 4 && t <= 8) << t;
    }
}

} // namespace
