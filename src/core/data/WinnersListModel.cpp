/*
 * Shows a table's rows as a read-only Qt table model, grouped into one segment per class and read
 * PageRows rows at a time. reload() finds the classes, counts the rows and sorts the segments;
 * locate() turns a view row into a segment and offset, countOf() fills segment counts lazily, and
 * page() reads and caches the rows. Counts, cache and last error are mutable, so const reads fill
 * them in.
 */
#include "core/data/WinnersListModel.h"

#include "formats/Errors.h"

#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <limits>
#include <memory>

namespace {
// The key of a page in the cache.
qint64 PageKey(int segment, int pageNo) {
    // Segment in the high 32 bits, page number in the low 32 as unsigned: segment 2, page 5 gives
    // (2 << 32) | 5 = 8589934597.
    return (qint64(segment) << 32) | quint32(pageNo);
}
} // namespace

// Pages go into the cache at QCache's default cost of 1, so at most KeptPages pages are held and
// the least recently used go first.
WinnersListModel::WinnersListModel(QSqlDatabase db, WinnersListing listing, QObject* parent)
    : QAbstractTableModel(parent), m_db(std::move(db)), m_listing(std::move(listing)),
      m_pages(KeptPages) {}

// No row leaves the result invalid, while a SQL NULL gives a null value. A failure writes *error
// and returns an invalid QVariant; *error is never cleared, so callers stop at the first failure
// by checking it.
QVariant WinnersListModel::firstValue(const QString& sql, const QVariantList& values,
                                      QString* error) const {
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    bool ok = q.prepare(sql);
    for (int i = 0; ok && i < values.size(); ++i)
        q.bindValue(i, values.at(i));
    ok = ok && q.exec();
    QVariant value;
    if (ok && q.next())
        value = q.value(0);
    if (!ok || q.lastError().isValid()) {
        if (error)
            *error = q.lastError().text().trimmed().isEmpty() ? tr("The statement failed")
                                                              : q.lastError().text();
        return {};
    }
    q.finish();
    return value;
}

void WinnersListModel::reload() {
    beginResetModel();
    m_pages.clear();
    m_segments.clear();
    m_rows = 0;
    m_pagesRead = 0;
    m_lastError.clear();

    const QString& table = m_listing.table;
    const QString& column = m_listing.classColumn;
    QString error;
    if (!m_db.isOpen())
        error = tr("The database is not open");

    // The classes, one index seek each rather than a pass over every row.
    if (error.isEmpty() && m_listing.classlessRows &&
        firstValue(QStringLiteral("select 1 from %1 where %2 is null limit 1").arg(table, column),
                   {}, &error)
            .isValid())
        m_segments.append(Segment{QVariant(), -1});
    // The classless segment, if any, is already first; the sort below keeps it ahead of classes
    // missing from the class order.
    QVariant key =
        error.isEmpty()
            ? firstValue(
                  QStringLiteral("select %2 from %1 where %2 is not null order by %2 limit 1")
                      .arg(table, column),
                  {}, &error)
            : QVariant();
    const QString next =
        QStringLiteral("select %2 from %1 where %2>? order by %2 limit 1").arg(table, column);
    // Each step seeks the smallest key above the last, so with keys A, A, B the loop reads A, then
    // B, then no row, which ends it.
    while (error.isEmpty() && key.isValid() && !key.isNull()) {
        m_segments.append(Segment{key, -1});
        key = firstValue(next, {key}, &error);
    }

    // Counting a whole table walks its pages without reading rows; counting
    // the rows of a class steps through its index entries.
    if (error.isEmpty())
        m_rows = firstValue(QStringLiteral("select count(*) from %1").arg(table), {}, &error)
                     .toLongLong();
    if (error.isEmpty() && !m_listing.classlessRows) {
        // Of a long list, the candidates who have not won or the winners are
        // few: count the fewer.
        constexpr int few = 100'000;
        // The inner limit stops counting at few + 1. Example: 1,000,000 rows with 5 classless give
        // 999,995; with 200,000 classless the count stops at 100,001 and each class is counted
        // instead.
        const qint64 classless =
            firstValue(QStringLiteral("select count(*) from (select 1 from %1 where %2 is null"
                                      " limit %3) as classless")
                           .arg(table, column)
                           .arg(few + 1),
                       {}, &error)
                .toLongLong();
        if (classless <= few) {
            m_rows -= classless;
        } else {
            m_rows = 0;
            for (int i = 0; i < m_segments.size() && error.isEmpty(); ++i) {
                QVariantList values;
                m_segments[i].count =
                    firstValue(
                        inSegment(QStringLiteral("select count(*) from %1").arg(table), i, values),
                        values, &error)
                        .toLongLong();
                m_rows += m_segments[i].count;
            }
        }
    }

    // The reset still ends before the throw, so attached views see an empty list.
    if (!error.isEmpty()) {
        m_segments.clear();
        m_rows = 0;
    } else {
        // Listed classes rank by their place in m_classOrder; classless rows and unlisted classes
        // share the last rank, and the stable sort keeps their read order. Example: order Gold,
        // Silver and read order null, Bronze, Gold, silver give Gold, silver, null, Bronze.
        auto rank = [this](const QVariant& key) {
            if (key.isNull())
                return qsizetype(m_classOrder.size());
            const QString name = key.toString();
            for (qsizetype i = 0; i < m_classOrder.size(); ++i)
                if (m_classOrder.at(i).compare(name, Qt::CaseInsensitive) == 0)
                    return i;
            return qsizetype(m_classOrder.size());
        };
        std::stable_sort(
            m_segments.begin(), m_segments.end(),
            [&](const Segment& a, const Segment& b) { return rank(a.key) < rank(b.key); });
        if (m_segments.size() == 1)
            m_segments[0].count = m_rows;
        // A view counts its rows in int.
        m_rows = std::min<qint64>(m_rows, std::numeric_limits<int>::max());
    }
    endResetModel();
    if (!error.isEmpty())
        throw DatabaseError(error);
}

QString WinnersListModel::inSegment(QString sql, int segment, QVariantList& values) const {
    const Segment& s = m_segments.at(segment);
    // A null class needs "is null": "= ?" bound to NULL matches no row in SQL.
    if (s.key.isNull()) {
        sql += QStringLiteral(" where ") + m_listing.classColumn + QStringLiteral(" is null");
    } else {
        sql += QStringLiteral(" where ") + m_listing.classColumn + QStringLiteral("=?");
        values << s.key;
    }
    return sql;
}

qint64 WinnersListModel::countOf(int segment) const {
    Segment& s = m_segments[segment];
    if (s.count >= 0)
        return s.count;
    // The last class not yet counted holds the rest.
    qint64 known = 0;
    int unknown = 0;
    for (const Segment& other : std::as_const(m_segments)) {
        if (other.count < 0)
            ++unknown;
        else
            known += other.count;
    }
    // Example: 1000 rows and counts 300, unknown, 200 give this segment 500 without a query.
    if (unknown == 1) {
        s.count = std::max<qint64>(m_rows - known, 0);
        return s.count;
    }
    QVariantList values;
    QString error;
    const QVariant n = firstValue(
        inSegment(QStringLiteral("select count(*) from %1").arg(m_listing.table), segment, values),
        values, &error);
    // A failure counts as 0 but is not cached, so the next call asks again.
    if (!error.isEmpty()) {
        m_lastError = error;
        return 0;
    }
    s.count = n.toLongLong();
    return s.count;
}

bool WinnersListModel::locate(qint64 row, int& segment, qint64& offset) const {
    if (row < 0 || row >= m_rows)
        return false;
    qint64 first = 0;
    // Earlier segments are counted on the way. Example: counts 300 and 500 put row 350 in segment
    // 1 at offset 50.
    for (int i = 0; i < m_segments.size(); ++i) {
        const qint64 count = countOf(i);
        if (row < first + count) {
            segment = i;
            offset = row - first;
            return true;
        }
        first += count;
    }
    return false;
}

int WinnersListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows);
}

int WinnersListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_listing.columns.size());
}

int WinnersListModel::fieldIndex(const QString& column) const {
    for (int i = 0; i < m_listing.columns.size(); ++i)
        if (m_listing.columns.at(i).compare(column, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

const WinnersListModel::Page* WinnersListModel::page(int segment, int pageNo) const {
    const qint64 key = PageKey(segment, pageNo);
    if (const Page* cached = m_pages.object(key))
        return cached;

    QVariantList values;
    // The key comes first, so value(0) is the row id and the columns follow from 1; inSegment()
    // has added a where, so later conditions start with "and".
    QString sql = inSegment(
        QStringLiteral("select %3, %1 from %2")
            .arg(m_listing.columns.join(QLatin1Char(',')), m_listing.table, m_listing.key),
        segment, values);
    // Scrolling on reads on from the page before; a jump counts rows in the index.
    const Page* before = pageNo > 0 ? m_pages.object(PageKey(segment, pageNo - 1)) : nullptr;
    // Only a full previous page continues by key: page 3 after a cached page 2 reads "key > last
    // id limit 256", otherwise "limit 256 offset 768".
    if (before && before->ids.size() == PageRows) {
        sql += QStringLiteral(" and %1>? order by %1 limit ?").arg(m_listing.key);
        values << before->ids.last() << PageRows;
    } else {
        sql += QStringLiteral(" order by %1 limit ? offset ?").arg(m_listing.key);
        values << PageRows << qint64(pageNo) * PageRows;
    }

    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    bool ok = q.prepare(sql);
    for (int i = 0; ok && i < values.size(); ++i)
        q.bindValue(i, values.at(i));
    ok = ok && q.exec();
    auto loaded = std::make_unique<Page>();
    const int columns = int(m_listing.columns.size());
    while (ok && q.next()) {
        loaded->ids.append(q.value(0).toLongLong());
        QVariantList row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row.append(q.value(c + 1));
        loaded->rows.append(std::move(row));
    }
    // A failed page is not cached, so it is read again when next shown.
    if (!ok || q.lastError().isValid()) {
        m_lastError = q.lastError().text();
        return nullptr;
    }
    // Finished at once: an open statement would keep the file locked.
    q.finish();
    ++m_pagesRead;
    Page* kept = loaded.release();
    m_pages.insert(key, kept);
    return kept;
}

QVariant WinnersListModel::value(int row, const QString& column) const {
    const int c = fieldIndex(column);
    return c < 0 ? QVariant() : data(index(row, c), Qt::EditRole);
}

qint64 WinnersListModel::rowId(int row) const {
    int segment = 0;
    qint64 offset = 0;
    if (!locate(row, segment, offset))
        return -1;
    // Example: offset 600 lies on page 2 (600 / 256) at position 88 (600 % 256).
    const Page* p = page(segment, int(offset / PageRows));
    const int at = int(offset % PageRows);
    return p && at < p->ids.size() ? p->ids.at(at) : -1;
}

QVariant WinnersListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    int segment = 0;
    qint64 offset = 0;
    if (index.column() >= m_listing.columns.size() || !locate(index.row(), segment, offset))
        return {};
    const Page* p = page(segment, int(offset / PageRows));
    const int at = int(offset % PageRows);
    if (!p || at >= p->rows.size())
        return {};
    return p->rows.at(at).value(index.column());
}

QVariant WinnersListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Vertical)
        return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
    const auto roles = m_headers.constFind(section);
    if (roles != m_headers.cend()) {
        // EditRole is stored and read as DisplayRole, so both roles give one value; without an
        // override the column name is shown.
        const auto v = roles->constFind(role == Qt::EditRole ? Qt::DisplayRole : role);
        if (v != roles->cend())
            return *v;
    }
    if (role == Qt::DisplayRole && section >= 0 && section < m_listing.columns.size())
        return m_listing.columns.at(section);
    return {};
}

bool WinnersListModel::setHeaderData(int section, Qt::Orientation orientation,
                                     const QVariant& value, int role) {
    if (orientation != Qt::Horizontal || section < 0 || section >= m_listing.columns.size())
        return false;
    m_headers[section][role == Qt::EditRole ? Qt::DisplayRole : role] = value;
    emit headerDataChanged(orientation, section, section);
    return true;
}
