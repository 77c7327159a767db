// Where a `Theme` setting leads: the one theme file it names, found once, in
// the file's real case.
#include <algorithm>
#include <filesystem>

#include "app/options.h"
#include "text/big5.h"

namespace yb::app {

namespace {

std::string AsFolder(std::string folder) {
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

// `relative` below `base`, each step matched without case when the exact name
// is missing; "" when some step is found in neither way.
std::string FindIgnoringCase(const std::string& base, const std::string& relative) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path path = fs::path(AsFolder(base));
    size_t start = 0;
    while (start < relative.size()) {
        size_t end = relative.find('/', start);
        if (end == std::string::npos) end = relative.size();
        const std::string step = relative.substr(start, end - start);
        start = end + 1;
        if (step.empty() || step == ".") continue;
        fs::path exact = path / step;
        if (fs::exists(exact, ec)) {
            path = exact;
            continue;
        }
        bool found = false;
        for (const auto& entry : fs::directory_iterator(path, ec)) {
            if (SameTextBig5(entry.path().filename().string(), step)) {
                path = entry.path();
                found = true;
                break;
            }
        }
        if (!found) return {};
    }
    return fs::is_regular_file(path, ec) ? path.string() : std::string();
}

}  // namespace

std::string ResolveThemeFile(const std::string& theme, const Folders& d) {
    if (IsBuiltInTheme(theme)) return {};
    std::string name(TrimBig5(theme));
    std::replace(name.begin(), name.end(), '\\', '/');
    if (name.front() == '/') {
        std::string found = FindIgnoringCase("/", name.substr(1));
        return found.empty() ? name : found;
    }
    for (const std::string* folder : {&d.Themes, &d.App, &d.Settings}) {
        if (folder->empty()) continue;
        std::string found = FindIgnoringCase(*folder, name);
        if (!found.empty()) return found;
    }
    return ResolveFile(name, d.Themes);
}

std::string StoredThemeName(const std::string& file, const Folders& d) {
    if (IsBuiltInTheme(file)) return "DEFAULTTHEME";
    return d.Themes.empty() ? file : RelativeTo(file, d.Themes);
}

}  // namespace yb::app
