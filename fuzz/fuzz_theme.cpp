// The theme reader on arbitrary bytes, in apply and summary mode.
#include <cstddef>
#include <cstdint>
#include <string>

#include "theme/theme_reader.cpp"
#include "theme/theme_values.cpp"
#include "theme/theme_xml.cpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    yb::theme::ThemeReadOptions options;
    options.ThemeFolder = "/themes/";
    options.MonitorWidth = 1280;
    options.MonitorHeight = 1024;
    options.Labels = {"LB_TITLE"};
    options.Memos = {"ME_MEMO"};
    options.Grids = {"SG_POEM"};
    options.ComboBoxes = {"CB_PART"};
    // SG_POEM is listed both as a grid and as fixed, so the reader meets a name that holds two
    // roles at once.
    options.Fixed = {"SG_POEM"};
    yb::theme::ThemeDocument theme;
    std::string error;
    // The apply-mode result is ignored. The summary read below reuses the same options, error and
    // theme object, so it starts from whatever this read left in them.
    yb::theme::ReadTheme(bytes, options, theme, error);
    options.SummaryOnly = true;
    // The header is described only when the summary read succeeds.
    if (yb::theme::ReadTheme(bytes, options, theme, error))
        (void)yb::theme::DescribeHeader(theme.Header, "x.ptx", true);
    return 0;
}
