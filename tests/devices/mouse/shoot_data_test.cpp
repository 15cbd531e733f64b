// The shooting data blob: the four pattern files of the profile folder in the macro blob's
// layout, a missing or broken file counting as an empty pattern.

#include "devices/mouse/shoot_data.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace rerov::mouse {
namespace {

class ShootDataTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = std::filesystem::path(::testing::TempDir()) /
                  ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    void Write(int pattern, const std::string& text) {
        std::ofstream out(ShootFilePath(folder_, pattern), std::ios::binary);
        out << text;
        ASSERT_TRUE(out.flush());
    }
    std::filesystem::path folder_;
};

uint16_t Le16(const std::vector<uint8_t>& blob, size_t at) {
    return static_cast<uint16_t>(blob.at(at) | (blob.at(at + 1) << 8));
}

TEST_F(ShootDataTest, PacksFourPatternsMissingAndBrokenFilesEmpty) {
    // Pattern 0: a click and a move; 1 missing; 2 not JSON; 3 an array document.
    Write(0, R"({"Name":"p","Events":[
        {"Action":"down","Button":1,"Delay":30,"Type":1},
        {"Action":"up","Button":1,"Delay":5,"Type":1},
        {"Action":"down","Button":3,"Delay":0,"Type":4}]})");
    Write(2, "{not json");
    Write(3, R"([{"Events":[]}])");
    const std::vector<uint8_t> blob = BuildShootBlob(folder_);

    const size_t total = 16 + 2 * 4 + 4 * 4 + 4 * 3;
    ASSERT_EQ(blob.size(), total);
    EXPECT_EQ(Le16(blob, 0), 0x55AA);
    EXPECT_EQ(Le16(blob, 2), total);
    EXPECT_EQ(Le16(blob, 4), 4);
    // Record offsets: pattern 0 at 24 with three events, the three empty ones after it.
    EXPECT_EQ(Le16(blob, 16), 24);
    EXPECT_EQ(Le16(blob, 18), 24 + 4 + 12);
    EXPECT_EQ(Le16(blob, 20), 24 + 4 + 12 + 4);
    EXPECT_EQ(Le16(blob, 22), 24 + 4 + 12 + 8);
    EXPECT_EQ(Le16(blob, 24), 3);
    const std::vector<uint8_t> firstEvents(blob.begin() + 28, blob.begin() + 40);
    EXPECT_EQ(firstEvents, (std::vector<uint8_t>{30, 0, 0x81, 1, 5, 0, 0x01, 1, 0, 0, 0x84, 3}));
    for (size_t record : {40u, 44u, 48u}) EXPECT_EQ(Le16(blob, record), 0) << record;
}

TEST_F(ShootDataTest, AnEmptyFolderGivesFourEmptyPatterns) {
    const std::vector<uint8_t> blob = BuildShootBlob(folder_);
    ASSERT_EQ(blob.size(), 16u + 8u + 16u);
    EXPECT_EQ(Le16(blob, 4), 4);
}

}  // namespace
}  // namespace rerov::mouse
