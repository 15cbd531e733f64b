// rerovctl --help lists every family command with the way to its own help, however the
// description column wraps the line.

#include <gtest/gtest.h>

#include <QRegularExpression>

#include "device_link/family_description.h"
#include "rerovctl_run.h"

namespace rerov::test {
namespace {

TEST(HelpText, EveryFamilyCommandPointsToItsOwnHelp) {
    const RunOutcome help = RunRerovctl({"--help"});
    ASSERT_EQ(help.exitCode, 0) << help.err.toStdString();
    // The text as words: the wrapping's line ends and indents become single spaces.
    const QString words = QString(help.out).replace(QRegularExpression("\\s+"), " ");
    for (const FamilyDescription& family : FamilyDescriptions()) {
        const QString name = QString::fromLatin1(family.commandName);
        EXPECT_TRUE(
            words.contains(" as the program acts on it (see rerovctl " + name + " --help) "))
            << family.commandName << " in:\n"
            << help.out.toStdString();
    }
}

}  // namespace
}  // namespace rerov::test
