#pragma once
// Where a user's files go: the settings in the XDG configuration folder, the
// bookmarks, books and poems in the XDG data folder, or everything beside the
// program in a portable copy.

#include <string>

namespace yb::app {

/// The name of the file beside the program that makes a copy portable.
inline constexpr const char* kPortableMarker = "portable";

struct UserFolders {
    std::string Settings;  ///< yunbi.ini; ends in "/"
    std::string UserData;  ///< Bookmark.dat, Books/, Poems/; ends in "/"
    bool Portable = false;
};

/// What the folders are chosen from.
struct UserFolderChoice {
    std::string ProgramFolder;    ///< the folder of the executable
    bool PortableMarker = false;  ///< a "portable" file lies beside the program
    bool ProgramFolderWritable = false;
    std::string ConfigOption;    ///< --config=DIR, or ""
    std::string ConfigLocation;  ///< the XDG configuration folder of the program
    std::string DataLocation;    ///< the XDG data folder of the program
};

/// --config=DIR keeps everything in DIR; a portable copy (the user put the
/// marker there, and the folder is writable) keeps everything beside the
/// program; otherwise the XDG folders are used. A missing XDG folder falls back
/// to the program's folder.
UserFolders ChooseUserFolders(const UserFolderChoice& choice);

}  // namespace yb::app
