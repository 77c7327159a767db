#pragma once
// What the offscreen window tests share: settings pointing at the source
// themes and a scratch folder, and saving screenshots for a person to look at.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QString>
#include <QTemporaryDir>
#include <string>

#include "app/ini_file.h"
#include "app/options.h"
#include "app/startup.h"

namespace yb::app {

// Default settings with the program folder of the build, the themes of the
// source tree, and settings kept in `scratch`; no first-use hint.
inline Settings TestSettings(const QTemporaryDir& scratch) {
    InitResources();
    Settings settings;
    settings.Dirs.App = std::string(YUNBI_APP_DIR) + "/";
    settings.Dirs.Settings = scratch.path().toStdString() + "/";
    IniFile empty;
    LoadSettings(empty, "", settings);
    settings.Dirs.Themes = std::string(YUNBI_SOURCE_DIR) + "/Themes/";
    settings.Options.HintMsgFirst = false;
    return settings;
}

// Writes the picture into $YUNBI_SCREENSHOT_DIR when that is set.
inline void SaveScreenshot(const QString& name, const QImage& image) {
    const QString folder = qEnvironmentVariable("YUNBI_SCREENSHOT_DIR");
    if (folder.isEmpty()) return;
    QDir().mkpath(folder);
    EXPECT_TRUE(image.save(folder + "/" + name));
}

}  // namespace yb::app
