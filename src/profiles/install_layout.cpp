#include "profiles/install_layout.h"

#include <QCoreApplication>
#include <QString>
#include <system_error>

#include "profiles/profile_folders.h"

// The install rules pass the folders relative to the programs' folder; a build without them
// (a test linking the library alone) uses the default layout.
#ifndef REROV_DATA_FROM_BIN
#define REROV_DATA_FROM_BIN "../share/rerov-ever"
#endif
#ifndef REROV_COMPANION_FROM_BIN
#define REROV_COMPANION_FROM_BIN "../libexec/rerov-ever"
#endif

namespace rerov {

namespace {

// The program keeps its data beside itself: the build folder's layout.
bool DataBeside(const std::filesystem::path& programFolder) {
    std::error_code error;
    return std::filesystem::is_directory(programFolder / "skin", error) ||
           std::filesystem::is_directory(programFolder / "DefaultData", error);
}

std::filesystem::path Installed(const std::filesystem::path& programFolder, const char* relative) {
    return (programFolder / std::filesystem::u8path(relative)).lexically_normal();
}

}  // namespace

std::filesystem::path ProgramFolder() {
    if (QCoreApplication::instance() != nullptr) {
        return std::filesystem::path(QCoreApplication::applicationDirPath().toStdU16String());
    }
    return ExecutableFolder();
}

std::filesystem::path RuntimeDataFolderOf(const std::filesystem::path& programFolder) {
    if (programFolder.empty()) return {};
    if (DataBeside(programFolder)) return programFolder;
    return Installed(programFolder, REROV_DATA_FROM_BIN);
}

std::filesystem::path RuntimeDataFolder() { return RuntimeDataFolderOf(ProgramFolder()); }

std::filesystem::path CompanionFolderOf(const std::filesystem::path& programFolder) {
    if (programFolder.empty()) return {};
    if (DataBeside(programFolder)) return programFolder;
    return Installed(programFolder, REROV_COMPANION_FROM_BIN);
}

std::filesystem::path CompanionFolder() { return CompanionFolderOf(ProgramFolder()); }

}  // namespace rerov
