// FAMILY set-lighting takes the modes the family's lighting editor offers: its mode list,
// and after it the custom effects of the profile folder's light list where the editor offers
// them there (not the keyboard's, whose custom colours are a mode of its list).

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <map>
#include <string>

#include "device_link/family_description.h"
#include "device_link/product_name.h"
#include "profiles/profile_folders.h"
#include "rerovctl_run.h"

namespace rerov::test {
namespace {

constexpr int kCustomEffects = 3;

// The highest mode a refusal of --mode 255 names; -1 when the run was not that refusal.
int HighestModeOffered(const QString& family, const QProcessEnvironment& environment) {
    const RunOutcome run =
        RunRerovctl({"--simulate=" + family, family, "set-lighting", "--mode", "255"}, environment);
    EXPECT_EQ(run.exitCode, 2) << run.err.toStdString();
    const QRegularExpressionMatch match =
        QRegularExpression("--mode must be 0-(\\d+), not 255").match(run.err);
    EXPECT_TRUE(match.hasMatch()) << run.err.toStdString();
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// A light list of kCustomEffects named effects for every family row.
void WriteCustomEffects(const std::filesystem::path& folder) {
    QString entries;
    for (int n = 0; n < kCustomEffects; ++n) {
        entries += QStringLiteral("%1{\"LightName\": \"effect %2\"}").arg(n ? "," : "").arg(n);
    }
    QString rows;
    for (size_t row = 0; row < kDeviceFamilyCount; ++row) {
        rows += (row ? "," : "") + QStringLiteral("[") + entries + "]";
    }
    std::filesystem::create_directories(folder);
    QFile file(QString::fromStdString(LightConfigPath(folder).string()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(("{\"LightInfo\": [" + rows + "]}").toUtf8());
}

TEST(SetLightingModes, CustomEffectsFollowTheModeListWhereTheEditorOffersThem) {
    const std::map<std::string, bool> offersCustomEffects{
        {"keyboard", false}, {"mouse", true}, {"mousepad", true}, {"headset", true}};
    for (const FamilyDescription& family : FamilyDescriptions()) {
        SCOPED_TRACE(family.commandName);
        ASSERT_TRUE(offersCustomEffects.contains(family.commandName)) << "a family with no case";
        QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_DATA_HOME", home.path());
        const QString name = QString::fromLatin1(family.commandName);

        const int listed = HighestModeOffered(name, environment);
        ASSERT_GE(listed, 0);
        WriteCustomEffects(std::filesystem::path(home.path().toStdString()) / kProductName /
                           family.FolderName());
        const int offered = HighestModeOffered(name, environment);
        EXPECT_EQ(offered,
                  listed + (offersCustomEffects.at(family.commandName) ? kCustomEffects : 0));

        // The last mode offered is taken.
        const RunOutcome last = RunRerovctl({"--simulate=" + name, name, "set-lighting", "--mode",
                                             QString::number(offered), "--json"},
                                            environment);
        EXPECT_EQ(last.exitCode, 0) << last.err.toStdString();
    }
}

}  // namespace
}  // namespace rerov::test
