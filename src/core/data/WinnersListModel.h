#pragma once
// A winners list of any size, read a page at a time as the view scrolls.
//
// The rows come class by class; within a class in the order they were
// recorded (row id). Classes follow a given list (the prize class list) where
// they appear in it, the others after them in the store's text order. Opening
// reads the classes and the number of rows; a class's own count is read when a
// row at or after it is first wanted, a page of rows when the view first shows
// one of its rows, and only a few pages are kept. Every read is finished
// before it returns, so an open list never holds a lock that would keep a
// draw from recording its winner.
#include "core/data/WinnersListing.h"

#include <QAbstractTableModel>
#include <QCache>
#include <QHash>
#include <QSqlDatabase>
#include <QStringList>
#include <QVariant>
#include <QVector>

class WinnersListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int PageRows = 256;
    static constexpr int KeptPages = 24;

    WinnersListModel(QSqlDatabase db, WinnersListing listing, QObject* parent = nullptr);

    // The order of the classes (the prize class list, compared ignoring case).
    // Takes effect at the next reload().
    void setClassOrder(const QStringList& classes) { m_classOrder = classes; }

    // Reads the classes and the number of rows afresh and forgets every page;
    // throws DatabaseError when the table cannot be read (the list is then empty).
    void reload();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                       int role = Qt::EditRole) override;

    // The column of a field by name, -1 when the list has none.
    int fieldIndex(const QString& column) const;
    // A field of a row; an invalid QVariant for a row or column out of range.
    QVariant value(int row, const QString& column) const;
    // The row id of a row (its key in the table); -1 out of range.
    qint64 rowId(int row) const;
    // Pages read from the database since the last reload (for tests and benchmarks).
    int pagesRead() const { return m_pagesRead; }
    // The reason the last page could not be read, empty when all went well.
    QString lastError() const { return m_lastError; }

private:
    struct Segment {
        QVariant key;      // the class; null for rows without one
        qint64 count = -1; // -1 until it is needed
    };
    struct Page {
        QVector<qint64> ids;
        QVector<QVariantList> rows;
    };

    const Page* page(int segment, int pageNo) const;
    // The class of a list row and the row's place within it; false out of range.
    bool locate(qint64 row, int& segment, qint64& offset) const;
    qint64 countOf(int segment) const;
    // `sql` with the class of a segment appended (" where ..."), its value
    // added to `values`.
    QString inSegment(QString sql, int segment, QVariantList& values) const;
    // Runs a statement and gives back its first value; records a failure.
    QVariant firstValue(const QString& sql, const QVariantList& values, QString* error) const;

    QSqlDatabase m_db;
    WinnersListing m_listing;
    QStringList m_classOrder;
    mutable QVector<Segment> m_segments;
    qint64 m_rows = 0;
    mutable QCache<qint64, Page> m_pages;
    mutable int m_pagesRead = 0;
    mutable QString m_lastError;
    QHash<int, QHash<int, QVariant>> m_headers; // section -> role -> value
};
