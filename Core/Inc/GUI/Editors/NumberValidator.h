// The range test of the number editors, in the editor's display unit: equal limits mean no
// range, and values within epsilon beyond a limit still count as inside.
#pragma once

template <typename T> class NumberValidator {
public:
    enum class Range { Inside, Below, Above };

    Range test(T x) const {
        if (min == max) {
            return Range::Inside;
        }
        if (static_cast<double>(min) > static_cast<double>(x) + epsilon) {
            return Range::Below;
        }
        if (static_cast<double>(x) - epsilon > static_cast<double>(max)) {
            return Range::Above;
        }
        return Range::Inside;
    }
    // The limit a value outside the range violates.
    T limit(Range range) const { return range == Range::Below ? min : max; }

    double epsilon = 1e-9;
    T min{};
    T max{};
};

using DoubleValidator = NumberValidator<double>;
