#pragma once
// Where a winners list comes from; the stores that own the tables fill it in.
#include <QString>
#include <QStringList>

struct WinnersListing {
    QString table;
    // The columns the list shows, in the model's column order.
    QStringList columns;
    // The prize class column; the rows are grouped by it.
    QString classColumn;
    // Whether a row without a class is listed too (every row of the table is a
    // winner), or only the rows with a class are winners.
    bool classlessRows = true;
    // The row key the list pages by: SQLite's rowid or its alias, a column of
    // that name on a server.
    QString key;
};
