// The settings reader on arbitrary bytes: parse, read every key kind under the
// built-in theme's name and under every section name the file holds (a theme's
// own settings live in a section named after it), write back.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/ini_file.cpp"
#include "app/options.cpp"
#include "app/options_theme_file.cpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    yb::app::IniFile ini;
    ini.Parse(bytes);
    yb::app::Settings settings;
    settings.Dirs.App = "/app/";
    settings.Dirs.Settings = "/app/";
    yb::app::LoadSettings(ini, "", settings);
    yb::app::LoadSettings(ini, "DEFAULTTHEME", settings);
    const std::vector<std::string> sections = ini.SectionNames();
    for (size_t i = 0; i < sections.size() && i < 8; ++i) {
        yb::app::LoadSettings(ini, sections[i], settings);
        yb::app::SaveSettings(ini, sections[i], settings);
    }
    yb::app::SaveSettings(ini, "", settings);
    yb::app::IniFile again;
    again.Parse(ini.Serialize());
    for (const std::string& section : again.SectionNames())
        (void)again.ReadInteger(section, "Left", 0);
    return 0;
}
