// rerovctl's family commands are registered by the families: every family the program
// describes answers under its own name, and the help lists it.

#include <gtest/gtest.h>

#include "device_link/family_description.h"
#include "rerovctl_run.h"

namespace rerov::test {
namespace {

TEST(FamilyCommands, EveryDescribedFamilyAnswersUnderItsName) {
    // The main help is read once; each family must then appear in it.
    const RunOutcome help = RunRerovctl({"--help"});
    ASSERT_EQ(help.exitCode, 0) << help.err.toStdString();
    for (const FamilyDescription& family : FamilyDescriptions()) {
        const QString name = QString::fromLatin1(family.commandName);
        SCOPED_TRACE(family.commandName);
        const RunOutcome run = RunRerovctl({name, "--help"});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        // The family's own help must start as a usage line and name the family followed by "
        // COMMAND" at the end of a line.
        EXPECT_TRUE(run.out.startsWith(QStringLiteral("usage: rerovctl ")) &&
                    run.out.contains(QStringLiteral(" ") + name + QStringLiteral(" COMMAND\n")))
            << run.out.toStdString();
        EXPECT_TRUE(run.out.contains(QStringLiteral("read"))) << run.out.toStdString();
        // In the main help a command is listed at the start of a line, indented by two spaces and
        // followed by a space.
        EXPECT_TRUE(help.out.contains(QStringLiteral("\n  ") + name + QStringLiteral(" ")))
            << "the help does not list it";
    }
}

TEST(FamilyCommands, ANameNoFamilyHasIsAUsageError) {
    // Near-misses of family names, in other casing or the plural, must not be taken for a family.
    for (const char* name : {"HD", "MousePad", "headsets"}) {
        const RunOutcome run = RunRerovctl({QString::fromLatin1(name), "read"});
        // Exit code 2 marks a usage error, as distinct from a device failure.
        EXPECT_EQ(run.exitCode, 2) << name << ": " << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("unknown command"))) << run.err.toStdString();
    }
}

}  // namespace
}  // namespace rerov::test
