/*
 * Chooses the settings and user-data folders by precedence: a non-empty config option wins, then a
 * portable copy in a writable program folder, then the XDG folders, with the program folder
 * standing in for an empty one.
 */
#include "app/user_folders.h"

namespace yb::app {

namespace {

std::string WithSlash(std::string folder) {
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

}  // namespace

UserFolders ChooseUserFolders(const UserFolderChoice& c) {
    UserFolders folders;
    if (!c.ConfigOption.empty()) {
        folders.Settings = folders.UserData = WithSlash(c.ConfigOption);
        return folders;
    }
    // The marker alone is not enough: an unwritable program folder falls through to the XDG
    // folders.
    folders.Portable = c.PortableMarker && c.ProgramFolderWritable;
    if (folders.Portable) {
        folders.Settings = folders.UserData = WithSlash(c.ProgramFolder);
        return folders;
    }
    folders.Settings = WithSlash(c.ConfigLocation.empty() ? c.ProgramFolder : c.ConfigLocation);
    folders.UserData = WithSlash(c.DataLocation.empty() ? c.ProgramFolder : c.DataLocation);
    return folders;
}

}  // namespace yb::app
