#pragma once
// Where the programs find their run-time data and their companion: beside themselves when
// run from the build folder, in the prefix's share and libexec folders when installed.

#include <filesystem>

namespace rerov {

/// The folder of the running program: the application's folder when a QCoreApplication
/// exists, else the folder of the running executable; empty when unknown. Any thread.
std::filesystem::path ProgramFolder();

/// The run-time data folder (skin/, DefaultData/, Font/) of a program in `programFolder`:
/// `programFolder` itself when it holds skin/ or DefaultData/ (a build folder, or a program
/// kept with its data), else the installed data folder, `programFolder`/../share/rerov-ever
/// (the relative path the install rules were configured with). Pure: only looks at the disk.
/// Empty for an empty `programFolder`.
std::filesystem::path RuntimeDataFolderOf(const std::filesystem::path& programFolder);

/// RuntimeDataFolderOf(ProgramFolder()). Called by the start-up (skin, fonts) and by
/// DefaultDataFolder, on any thread.
std::filesystem::path RuntimeDataFolder();

/// The folder of the companion programs (the sound-capture companion) of a program in
/// `programFolder`: `programFolder` itself when the data lies beside it (see
/// RuntimeDataFolderOf), else the installed companion folder, `programFolder`/../libexec/
/// rerov-ever. Empty for an empty `programFolder`.
std::filesystem::path CompanionFolderOf(const std::filesystem::path& programFolder);

/// CompanionFolderOf(ProgramFolder()). Called by the window when it starts the companion.
std::filesystem::path CompanionFolder();

}  // namespace rerov
