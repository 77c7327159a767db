/*
 * Keeps each answer of QFontDatabase::hasFamily in a function-local static hash, so each family
 * name is looked up once.
 */
#include "app/font_families.h"

#include <QFontDatabase>
#include <QHash>

namespace yb::app {

bool FamilyInstalled(const QString& family) {
    static QHash<QString, bool> answers;
    auto found = answers.constFind(family);
    if (found != answers.constEnd()) return found.value();
    const bool installed = QFontDatabase::hasFamily(family);
    answers.insert(family, installed);
    return installed;
}

}  // namespace yb::app
