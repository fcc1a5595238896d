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
    // Which rows of the table are winners; empty for every row.
    QString condition;
};
