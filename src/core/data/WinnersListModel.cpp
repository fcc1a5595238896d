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
    return (qint64(segment) << 32) | quint32(pageNo);
}
} // namespace

WinnersListModel::WinnersListModel(QSqlDatabase db, WinnersListing listing, QObject* parent)
    : QAbstractTableModel(parent), m_db(std::move(db)), m_listing(std::move(listing)),
      m_pages(KeptPages) {}

void WinnersListModel::reload() {
    beginResetModel();
    m_pages.clear();
    m_segments.clear();
    m_rows = 0;
    m_pagesRead = 0;
    m_lastError.clear();

    QString error;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    // The class index answers this without touching the rows themselves.
    QString sql =
        QStringLiteral("select %1, count(*) from %2").arg(m_listing.classColumn, m_listing.table);
    if (!m_listing.condition.isEmpty())
        sql += QStringLiteral(" where ") + m_listing.condition;
    sql += QStringLiteral(" group by ") + m_listing.classColumn;
    if (!m_db.isOpen() || !q.exec(sql)) {
        error = m_db.isOpen() ? q.lastError().text() : tr("The database is not open");
    } else {
        while (q.next())
            m_segments.append(Segment{q.value(0), 0, q.value(1).toLongLong()});
        if (q.lastError().isValid())
            error = q.lastError().text();
    }
    q.finish();

    if (!error.isEmpty()) {
        m_segments.clear();
    } else {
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
        for (Segment& s : m_segments) {
            s.first = m_rows;
            m_rows += s.count;
        }
        // A view counts its rows in int.
        m_rows = std::min<qint64>(m_rows, std::numeric_limits<int>::max());
    }
    endResetModel();
    if (!error.isEmpty())
        throw DatabaseError(error);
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

int WinnersListModel::segmentOf(qint64 row) const {
    if (row < 0 || row >= m_rows)
        return -1;
    const auto after = std::upper_bound(m_segments.cbegin(), m_segments.cend(), row,
                                        [](qint64 r, const Segment& s) { return r < s.first; });
    return int(after - m_segments.cbegin()) - 1;
}

const WinnersListModel::Page* WinnersListModel::page(int segment, int pageNo) const {
    const qint64 key = PageKey(segment, pageNo);
    if (const Page* cached = m_pages.object(key))
        return cached;

    const Segment& s = m_segments.at(segment);
    QString sql = QStringLiteral("select rowid, %1 from %2 where ")
                      .arg(m_listing.columns.join(QLatin1Char(',')), m_listing.table);
    QVariantList values;
    if (s.key.isNull()) {
        sql += m_listing.classColumn + QStringLiteral(" is null");
    } else {
        sql += m_listing.classColumn + QStringLiteral("=?");
        values << s.key;
    }
    if (!m_listing.condition.isEmpty())
        sql += QStringLiteral(" and ") + m_listing.condition;
    // Scrolling on reads on from the page before; a jump counts rows in the index.
    const Page* before = pageNo > 0 ? m_pages.object(PageKey(segment, pageNo - 1)) : nullptr;
    if (before && before->ids.size() == PageRows) {
        sql += QStringLiteral(" and rowid>? order by rowid limit ?");
        values << before->ids.last() << PageRows;
    } else {
        sql += QStringLiteral(" order by rowid limit ? offset ?");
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
    const int segment = segmentOf(row);
    if (segment < 0)
        return -1;
    const qint64 offset = row - m_segments.at(segment).first;
    const Page* p = page(segment, int(offset / PageRows));
    const int at = int(offset % PageRows);
    return p && at < p->ids.size() ? p->ids.at(at) : -1;
}

QVariant WinnersListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const int segment = segmentOf(index.row());
    if (segment < 0 || index.column() >= m_listing.columns.size())
        return {};
    const qint64 offset = index.row() - m_segments.at(segment).first;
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
