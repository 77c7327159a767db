/*
 * Finds and describes theme files for a picker. ListThemes describes the built-in theme from
 * bytes, then each .ptx file in the theme folder, plus the current theme when it is not among
 * them. Every description goes through DescribeThemeBytes, which reads only the theme's summary.
 */
#include "theme/theme_list.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "text/big5.h"

namespace yb::theme {

namespace {

// Reads a whole file. Returns false when its size cannot be read, it exceeds 16 MiB, or the read
// comes up short.
bool ReadFile(const std::string& path, std::string& bytes) {
    std::error_code ec;
    auto size = std::filesystem::file_size(path, ec);
    if (ec || size > 16u * 1024 * 1024) return false;
    std::ifstream in(path, std::ios::binary);
    bytes.assign(static_cast<size_t>(size), '\0');
    return static_cast<bool>(in.read(bytes.data(), static_cast<std::streamsize>(size)));
}

}  // namespace

std::string ThemeFolderOf(const std::string& file, const std::string& themeFolder) {
    // A file under themeFolder (by plain prefix match), or no file at all, uses themeFolder. Any
    // other file uses its own folder with a trailing "/".
    if (file.empty() || file.rfind(themeFolder, 0) == 0) return themeFolder;
    return std::filesystem::path(file).parent_path().string() + "/";
}

tThemeFileInfo DescribeThemeBytes(const std::string& bytes, const std::string& fileName,
                                  const std::string& themeFolder, bool builtIn) {
    ThemeReadOptions options;
    options.ThemeFolder = themeFolder;
    options.FileName = fileName;
    options.BuiltIn = builtIn;
    options.SummaryOnly = true;
    ThemeDocument theme;
    std::string error;
    bool ok = ReadTheme(bytes, options, theme, error);
    tThemeFileInfo info = DescribeHeader(theme.Header, builtIn ? "DEFAULTTHEME" : fileName, ok);
    if (ok && builtIn) info.FileName.clear();  // the built-in theme has no file
    return info;
}

tThemeFileInfo DescribeTheme(const std::string& file, const std::string& themeFolder) {
    std::string bytes;
    // An unreadable file gives an empty description, which ListThemes leaves out.
    if (!ReadFile(file, bytes)) return {};
    return DescribeThemeBytes(bytes, file, themeFolder, false);
}

std::vector<tThemeFileInfo> ListThemes(const std::string& themeFolder, const std::string& current,
                                       const std::string& builtInBytes) {
    std::vector<tThemeFileInfo> list;
    tThemeFileInfo builtIn = DescribeThemeBytes(builtInBytes, "", themeFolder, true);
    // The built-in entry is kept by its caption, because a successful read clears its file name.
    if (!builtIn.Caption.empty()) list.push_back(builtIn);
    std::vector<std::string> files;
    std::error_code ec;
    // With the error-code overload, a missing folder yields no files instead of throwing.
    for (const auto& entry : std::filesystem::directory_iterator(themeFolder, ec)) {
        std::string name = entry.path().filename().string();
        // Names must be longer than ".ptx" and end in it, compared case-insensitively.
        if (entry.is_regular_file(ec) && name.size() > 4 &&
            SameTextBig5(name.substr(name.size() - 4), ".ptx"))
            files.push_back(entry.path().string());
    }
    std::sort(files.begin(), files.end());
    std::string currentPath(TrimBig5(current));
    // The current theme is appended after sorting, so it comes last. It is skipped when empty,
    // when it is the built-in name, or when its path is already listed (compared
    // case-insensitively).
    if (!currentPath.empty() && !SameTextBig5(currentPath, "DEFAULTTHEME") &&
        std::none_of(files.begin(), files.end(),
                     [&](const std::string& f) { return SameTextBig5(f, currentPath); }))
        files.push_back(currentPath);
    for (const std::string& file : files) {
        tThemeFileInfo info = DescribeTheme(file, themeFolder);
        if (!info.FileName.empty()) list.push_back(info);
    }
    return list;
}

}  // namespace yb::theme
