// The shooting-pattern model: bullets read and written in a gun's document, the checks an
// imported file must pass, and the factory patterns that ship with the program.

#include "model/shoot/shoot_pattern.h"

#include <gtest/gtest.h>
#include <json/reader.h>
#include <json/writer.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "model/decimal_text.h"

namespace rerov::shoot {
namespace {

Json::Value Parse(const std::string& text) {
    Json::Value value;
    std::istringstream in(text);
    Json::CharReaderBuilder builder;
    std::string errors;
    EXPECT_TRUE(Json::parseFromStream(builder, in, &value, &errors)) << errors;
    return value;
}

std::string Compact(const Json::Value& value) {
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    return Json::writeString(writer, value);
}

// WriteBullet is called once per bullet first so the document holds the full kPatternEvents
// events; the `before` snapshot then lets the test prove that rewriting one bullet leaves every
// other event as it was.
TEST(ShootPattern, SavingABulletWritesItsSixEventsAndNothingElse) {
    Json::Value document(Json::objectValue);
    document["Name"] = "mine";
    for (int b = 0; b < kBulletCount; ++b) WriteBullet(document, b, {1, false, 1, false, 50});
    const Json::Value before = document;

    WriteBullet(document, 2, {3, true, 7, false, 90});
    const Json::Value& events = document["Events"];
    ASSERT_EQ(events.size(), static_cast<Json::ArrayIndex>(kPatternEvents));
    // jsoncpp keeps object members sorted by key, so each compact event reads Action, Button,
    // Delay, Type. Bullet 2's third and fourth events carry its values: the first event holds 3 as
    // Button with "down" for true, the second holds 7 with "up" for false, and 90 as Delay.
    const std::string expected = R"({"Action":"down","Button":1,"Delay":10,"Type":1})"
                                 R"({"Action":"up","Button":1,"Delay":0,"Type":1})"
                                 R"({"Action":"down","Button":3,"Delay":5,"Type":4})"
                                 R"({"Action":"up","Button":7,"Delay":90,"Type":5})"
                                 R"({"Action":"down","Button":0,"Delay":0,"Type":4})"
                                 R"({"Action":"up","Button":0,"Delay":0,"Type":5})";
    std::string written;
    // Each bullet owns six consecutive events, so bullet 2 starts at 2 × 6 = 12 and ends before
    // 18.
    for (Json::ArrayIndex i = 12; i < 18; ++i) written += Compact(events[i]);
    EXPECT_EQ(written, expected);
    // Every event outside bullet 2's span must match the snapshot exactly.
    for (Json::ArrayIndex i = 0; i < events.size(); ++i) {
        if (i < 12 || i >= 18) {
            EXPECT_EQ(events[i], before["Events"][i]) << i;
        }
    }
    // Members other than "Events" survive the write.
    EXPECT_EQ(document["Name"], "mine");
    EXPECT_EQ(ReadBullet(document, 2), (Bullet{3, true, 7, false, 90}));
}

TEST(ShootPattern, BulletsAndGunsAreClampedAndValuesKeptToWhatTheDeviceTakes) {
    // Bullets clamp into 0..29 and guns into 0..3, so out-of-range indices pick the nearest end
    // instead of failing.
    EXPECT_EQ(ClampBullet(31), 29);
    EXPECT_EQ(ClampBullet(-1), 0);
    EXPECT_EQ(ClampGun(7), 3);
    EXPECT_EQ(ClampGun(-2), 0);
    EXPECT_EQ(ShootFileName(2), "ShootData_2.Shoot");

    // Into an empty document: the bullets before it are filled, so it sits at 6b.
    Json::Value document;
    WriteBullet(document, 31, {300, false, -4, true, 70000});
    ASSERT_EQ(document["Events"].size(), static_cast<Json::ArrayIndex>(kPatternEvents));
    // Each field is clamped: 300 becomes kMaxDistance, -4 becomes 0 and 70000 becomes kMaxDelay.
    // The clamped bullet is read back at index 29, not 31.
    EXPECT_EQ(ReadBullet(document, 29), (Bullet{kMaxDistance, false, 0, true, kMaxDelay}));
    // The bullets filled in ahead of it read back as a default Bullet.
    EXPECT_EQ(ReadBullet(document, 0), (Bullet{}));
    // An empty problem string means the document passes as a full pattern.
    EXPECT_EQ(PatternProblem(document), "");
}

TEST(ShootPattern, ReadsWhatItCanOfOddDocuments) {
    struct Case {
        const char* text;
        Bullet bullet0;
    };
    for (const Case& c : {
             // A non-object document, a non-list "Events" and a list too short for bullet 0 all
             // give a default Bullet. Bullet 0 is read from events 2 and 3. Numeric text such as
             // "12" or "80ms" yields its leading number, and a non-string Action counts as not
             // "down". Button -3 clamps to 0, 1e9 to kMaxDistance, and Delay -1 to 0.
             Case{"[]", {}},
             Case{R"({"Events":5})", {}},
             Case{R"({"Events":[{},{}]})", {}},
             Case{R"({"Events":[{},{},{"Action":"down","Button":"12"},)"
                  R"({"Action":"down","Button":4,"Delay":"80ms"}]})",
                  {12, true, 4, true, 80}},
             Case{R"({"Events":[{},{},{"Action":7,"Button":-3},{"Button":1e9,"Delay":-1}]})",
                  {0, false, kMaxDistance, false, 0}},
         }) {
        EXPECT_EQ(ReadBullet(Parse(c.text), 0), c.bullet0) << c.text;
    }
}

TEST(ShootPattern, AnImportedFileMustBeAPattern) {
    // Builds a document of exactly kPatternEvents events, each carrying all four fields.
    std::string full = R"({"Events":[)";
    for (int i = 0; i < kPatternEvents; ++i)
        full += std::string(i ? "," : "") + R"({"Action":"up","Button":0,"Delay":0,"Type":4})";
    full += "]}";
    std::string missingType = full;
    // rfind finds the last `,"Type":4`, nine characters long, so only event 179, the final one,
    // loses its Type.
    missingType.replace(missingType.rfind(R"(,"Type":4)"), 9, "");
    struct Case {
        std::string text;
        std::string problem;
    };
    for (const Case& c : {
             // The cases follow the order of the checks: object, then a case-sensitive "Events"
             // list, then the event count, then each event's fields. The first failing check
             // supplies the message.
             Case{full, ""},
             Case{"[1,2]", "it is not a JSON object"},
             Case{R"({"events":[]})", "it has no \"Events\" list"},
             Case{R"({"Events":[{"Action":"up","Button":0,"Delay":0,"Type":4}]})",
                  "it has 1 events; a pattern has 180 (30 bullets of 6)"},
             Case{missingType, "event 179 has no \"Type\""},
         }) {
        // Only the first 40 characters of the text go into a failure message, since the full
        // pattern is long.
        EXPECT_EQ(PatternProblem(Parse(c.text)), c.problem) << c.text.substr(0, 40);
    }
}

TEST(ShootPattern, TheFactoryPatternsArePatterns) {
    for (int gun = 0; gun < kGunCount; ++gun) {
        // A path, not a string sum: GCC 12 warns falsely (-Warray-bounds) on the inlined sum.
        std::ifstream in(std::filesystem::path(REROV_TEST_DEFAULT_DATA) / ShootFileName(gun));
        ASSERT_TRUE(in) << gun;
        std::stringstream text;
        text << in.rdbuf();
        const Json::Value document = Parse(text.str());
        EXPECT_EQ(PatternProblem(document), "") << gun;
        EXPECT_EQ(document["Events"].size(), static_cast<Json::ArrayIndex>(kPatternEvents));
        // A gun that does not pull down at all would be no recoil pattern.
        int pull = 0;
        for (int b = 0; b < kBulletCount; ++b) {
            const Bullet bullet = ReadBullet(document, b);
            // Vertical pull is summed with y counted negative when `up` is set. The factory
            // pattern must pull down overall, and every bullet needs a positive delay.
            pull += bullet.up ? -bullet.y : bullet.y;
            EXPECT_GT(bullet.delay, 0) << gun << " " << b;
        }
        EXPECT_GT(pull, 0) << gun;
    }
}

// LeadingDecimal skips leading spaces, takes an optional sign and stops at the first non-digit.
// Text with no digits gives 0, and a number too large is capped at 1'000'000'000.
TEST(DecimalText, ReadsTheNumberAtTheStart) {
    struct Case {
        const char* text;
        int value;
    };
    for (const Case& c :
         {Case{"", 0}, Case{"abc", 0}, Case{"42", 42}, Case{"  7x", 7}, Case{"-15", -15},
          Case{"+3", 3}, Case{"1 2", 1}, Case{"99999999999999999999", 1'000'000'000}}) {
        EXPECT_EQ(LeadingDecimal(c.text), c.value) << c.text;
    }
}

}  // namespace
}  // namespace rerov::shoot
