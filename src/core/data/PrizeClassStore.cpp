/*
 * Lists the prize class names from table jxmc in the order of their rowid.
 */
#include "core/data/PrizeClassStore.h"

const QString PrizeClassStore::Table = QStringLiteral("jxmc");
const QString PrizeClassStore::NameColumn = QStringLiteral("name");

QStringList PrizeClassStore::names() const {
    return texts(QStringLiteral("select name from jxmc order by rowid"));
}
