/*
 * Checks that reading JSON into typed fields either stores an exact, permitted value or throws a
 * FieldError with a precise message and leaves the target untouched. Single values go straight
 * through their Codec by way of ReadOutcome, which turns the result into text to compare. Declared
 * ranges are checked a level up, by reading whole objects into Ranged through its RecordInfo. The
 * last test covers the depth limit, which is applied to the raw text ahead of parsing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/scene/Describer.h"
#include "platform/scene/JsonDepth.h"
#include "platform/scene/ListCodecs.h"
#include "platform/scene/MathCodecs.h"
#include "platform/scene/ValueCodecs.h"

using platform::Codec;
using platform::FieldError;
using platform::Json;
using platform::Vec3;

namespace {

// Reading needs a context for looking up objects by name; no value read here names an object, so
// every lookup may answer null.
struct NoNames final : platform::ValueContext {
    platform::SceneObject* FindObject(std::string_view) const override { return nullptr; }
};

// What reading `json` into a T that holds `start` does: the new value, or the error.
template <class T>
std::string ReadOutcome(const Json& json, T start, T& after) {
    // The target is reset on every call, so after a refusal it must still equal start, whatever an
    // earlier call left in it. An empty result means the value was accepted.
    after = start;
    try {
        Codec<T>::Read(json, after, NoNames{});
        return "";
    } catch (const FieldError& e) {
        return e.what();
    }
}

// The defaults lie within the declared ranges, and each kind of limit appears at least once. On
// size and delays the limit holds for each element, while label has none.
struct Ranged {
    float radius = 1;
    float interval = 1;
    float damage = 0;
    float fieldOfView = 60;
    int count = 0;
    Vec3 size{1, 1, 1};
    std::vector<float> delays;
    std::string label;
    static void Describe(platform::Describer<Ranged>& d) {
        d.Field("radius", &Ranged::radius).Positive();
        d.Field("interval", &Ranged::interval).Positive();
        d.Field("damage", &Ranged::damage).NotNegative();
        // The lower bound is excluded and the upper one included: 180 is accepted, 0 is not.
        d.Field("fieldOfView", &Ranged::fieldOfView).Above(0, 180);
        d.Field("count", &Ranged::count).Range(0, 10);
        d.Field("size", &Ranged::size).Positive();
        d.Field("delays", &Ranged::delays).NotNegative();
        d.Field("label", &Ranged::label);
    }
};

}  // namespace

TEST(CodecRanges, IntegersBeyondTheirTypeAreRefusedNeverWrappedAndTheFieldKeepsItsValue) {
    struct Case {
        const char* text;
        int64_t expected;     // the value read, when accepted
        const char* refusal;  // the message, when refused
    };
    // Whole numbers written as floating point count as integers, so 2147483647.0 is accepted,
    // while 2.5 fails for its type and not its range. 18446744073709551615 is 2^64 - 1, which
    // would turn into -1 and seem in range if it were cast to a signed type before the check.
    const Case int32Cases[] = {
        {"2147483647", 2147483647, nullptr},
        {"2147483648", 0, "2147483648 is out of range (-2147483648 to 2147483647)"},
        {"-2147483648", -2147483648LL, nullptr},
        {"-2147483649", 0, "-2147483649 is out of range (-2147483648 to 2147483647)"},
        {"4e9", 0, "4000000000 is out of range (-2147483648 to 2147483647)"},
        {"1e15", 0, "1000000000000000 is out of range (-2147483648 to 2147483647)"},
        {"1e300", 0, "1e+300 is out of range (-2147483648 to 2147483647)"},
        {"18446744073709551615", 0, "18446744073709551615 is out of range (-2147483648 to 2147483647)"},
        {"2147483647.0", 2147483647, nullptr},
        {"2.5", 0, "expected an integer, got a number"},
    };
    for (const Case& c : int32Cases) {
        int32_t after = 0;
        // Starting from 7, which no accepted case expects, tells a field that kept its value from
        // one that was written.
        const std::string error = ReadOutcome<int32_t>(Json::parse(c.text), 7, after);
        if (c.refusal) {
            EXPECT_EQ(error, c.refusal) << c.text;
            EXPECT_EQ(after, 7) << c.text;
        } else {
            EXPECT_EQ(error, "") << c.text;
            EXPECT_EQ(after, c.expected) << c.text;
        }
    }

    // The widest types: their bounds are not exact as doubles.
    int64_t wide = 0;
    EXPECT_EQ(ReadOutcome<int64_t>(Json::parse("9223372036854775807"), 7, wide), "");
    EXPECT_EQ(wide, std::numeric_limits<int64_t>::max());
    // 2^63 still fits an unsigned 64-bit integer, so the parser keeps it exactly; a cast to
    // int64_t would wrap it to the lowest value.
    EXPECT_EQ(ReadOutcome<int64_t>(Json::parse("9223372036854775808"), 7, wide),
              "9223372036854775808 is out of range (-9223372036854775808 to 9223372036854775807)");
    // The same number as a double. The int64_t maximum rounds up to 2^63 when converted to double,
    // so a check of "at most the maximum" made in doubles would let this through.
    EXPECT_EQ(ReadOutcome<int64_t>(Json::parse("9.223372036854775808e18"), 7, wide),
              "9223372036854775808 is out of range (-9223372036854775808 to 9223372036854775807)");
    EXPECT_EQ(wide, 7);
    uint32_t mask = 0;
    // Wrapped, -1 would become 4294967295, which is itself a valid value, as the next read shows.
    EXPECT_EQ(ReadOutcome<uint32_t>(Json::parse("-1"), 7u, mask), "-1 is out of range (0 to 4294967295)");
    EXPECT_EQ(ReadOutcome<uint32_t>(Json::parse("4294967295"), 7u, mask), "");
    EXPECT_EQ(mask, 4294967295u);
}

TEST(CodecRanges, NumbersMustBeFiniteAndWithinTheirType) {
    const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
    float f = 0;
    // JSON text has no way to write nan or infinity, so these values are built directly from
    // doubles.
    EXPECT_EQ(ReadOutcome<float>(Json(nan), 2.0f, f), "expected a finite number, got nan");
    EXPECT_EQ(ReadOutcome<float>(Json(inf), 2.0f, f), "expected a finite number, got inf");
    EXPECT_EQ(ReadOutcome<float>(Json(-inf), 2.0f, f), "expected a finite number, got -inf");
    // 1e39 is finite as a double but beyond the largest float, about 3.4e38; the double read
    // further down accepts it.
    EXPECT_EQ(ReadOutcome<float>(Json::parse("1e39"), 2.0f, f), "1e+39 is out of range (-3.4028235e+38 to 3.4028235e+38)");
    EXPECT_EQ(f, 2.0f);
    EXPECT_EQ(ReadOutcome<float>(Json::parse("3.4e38"), 2.0f, f), "");
    double d = 0;
    EXPECT_EQ(ReadOutcome<double>(Json::parse("1e39"), 2.0, d), "");
    EXPECT_EQ(d, 1e39);
    EXPECT_EQ(ReadOutcome<double>(Json(nan), 2.0, d), "expected a finite number, got nan");

    // Inside vectors and lists the element is named.
    Vec3 v;
    // Element 0 is valid and comes before the bad one, yet v.x must still be 1: a vector is
    // replaced whole or not at all.
    EXPECT_EQ(ReadOutcome<Vec3>(Json::array({0, nan, 0}), Vec3{1, 2, 3}, v), "[1]: expected a finite number, got nan");
    EXPECT_EQ(v, (Vec3{1, 2, 3}));
    std::vector<float> list;
    EXPECT_EQ(ReadOutcome<std::vector<float>>(Json::parse("[1, 1e39]"), {}, list),
              "[1]: 1e+39 is out of range (-3.4028235e+38 to 3.4028235e+38)");
}

TEST(CodecRanges, DeclaredRangesRefuseValuesOutsideThemAndLeaveTheFieldAsItWas) {
    struct Case {
        const char* fields;
        const char* refusal;  // null when accepted
    };
    // A number must fit its type before the declared range is looked at, so 4e9 for count reports
    // the int32_t bounds and not 0 to 10.
    const Case cases[] = {
        {R"({"radius": -3})", "radius: -3 is out of range (above 0)"},
        {R"({"radius": -3e9})", "radius: -3000000000 is out of range (above 0)"},
        {R"({"radius": 0})", "radius: 0 is out of range (above 0)"},
        {R"({"radius": 1e-50})", "radius: 0 is out of range (above 0)"},  // 0 once a float
        {R"({"radius": 0.01})", nullptr},
        {R"({"interval": 0})", "interval: 0 is out of range (above 0)"},
        {R"({"interval": -1})", "interval: -1 is out of range (above 0)"},
        {R"({"damage": -10})", "damage: -10 is out of range (at least 0)"},
        {R"({"damage": 0})", nullptr},
        {R"({"fieldOfView": 180})", nullptr},
        {R"({"fieldOfView": 180.5})", "fieldOfView: 180.5 is out of range (above 0 and at most 180)"},
        {R"({"count": 11})", "count: 11 is out of range (0 to 10)"},
        {R"({"count": 4e9})", "count: 4000000000 is out of range (-2147483648 to 2147483647)"},
        {R"({"size": [1, -2, 1]})", "size[1]: -2 is out of range (above 0)"},
        {R"({"delays": [0, 1, -0.5]})", "delays[2]: -0.5 is out of range (at least 0)"},
        {R"({"label": "any text"})", nullptr},
    };
    const platform::RecordInfo& info = platform::RecordInfoOf<Ranged>();
    for (const Case& c : cases) {
        Ranged r;
        // A list that differs from the empty default shows whether a refused read cleared or
        // replaced it.
        r.delays = {5};
        const Ranged before = r;
        try {
            info.ReadObject(&r, Json::parse(c.fields), NoNames{});
            EXPECT_EQ(c.refusal, nullptr) << "accepted " << c.fields;
        } catch (const FieldError& e) {
            // This must be an ASSERT: a null refusal would otherwise reach the string comparison
            // below, which cannot take a null pointer.
            ASSERT_NE(c.refusal, nullptr) << c.fields << ": " << e.what();
            EXPECT_EQ(std::string(e.what()), c.refusal);
            EXPECT_EQ(r.radius, before.radius) << c.fields;
            EXPECT_EQ(r.count, before.count) << c.fields;
            EXPECT_EQ(r.size, before.size) << c.fields;
            EXPECT_EQ(r.delays, before.delays) << c.fields;
        }
    }
    EXPECT_EQ(info.FindField("radius")->range.Text(), "above 0");
    EXPECT_EQ(info.FindField("label")->range.Text(), "any");
}

TEST(CodecRanges, ARangeOnAFieldThatHoldsNoNumbersIsAMistakeMetAtDescription) {
    struct Named {
        std::string label;
        static void Describe(platform::Describer<Named>& d) { d.Field("label", &Named::label).Positive(); }
    };
    // Describing into a local RecordInfo makes the exception surface inside EXPECT_THROW.
    platform::RecordInfo info;
    platform::Describer<Named> d(info);
    EXPECT_THROW(Named::Describe(d), std::logic_error);
}

TEST(CodecRanges, TextNestedPastTheLimitIsRefusedBeforeItIsParsed) {
    // nested(2) gives "[[]]".
    auto nested = [](size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    EXPECT_EQ(platform::FindTooDeep(nested(platform::kMaxJsonDepth)), std::string::npos);
    // The result is the offset of the first bracket past the limit; with only opening brackets
    // before it, that offset equals the limit itself.
    EXPECT_EQ(platform::FindTooDeep(nested(platform::kMaxJsonDepth + 1)), platform::kMaxJsonDepth);
    // Brackets inside strings, escaped quotes included, are text.
    EXPECT_EQ(platform::FindTooDeep(R"(["[[[\"[[[", {"k": "{{{"}])", 2), std::string::npos);

    EXPECT_NO_THROW(platform::ParseArgument(nested(platform::kMaxJsonDepth)));
    // One level too many and a vast excess must give the same error.
    for (size_t depth : {platform::kMaxJsonDepth + 1, size_t{300000}}) {
        try {
            platform::ParseArgument(nested(depth));
            ADD_FAILURE() << "accepted a value nested " << depth << " deep";
        } catch (const FieldError& e) {
            EXPECT_EQ(std::string(e.what()), "value nested deeper than 128 lists or objects");
        }
    }
}
