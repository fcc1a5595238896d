// The winners list read a page at a time: every row reachable at any size, in
// class order then by time, few pages kept, and no lock left on the file.
#include "core/data/CandidateStore.h"
#include "core/data/Database.h"
#include "core/data/PhotoWinnerStore.h"
#include "core/data/WinnersListModel.h"
#include "formats/Errors.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

void Exec(const QString& sql, const QVariantList& values = {}) {
    QSqlQuery q(Db());
    QVERIFY2(q.prepare(sql), qPrintable(q.lastError().text()));
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values.at(i));
    QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
}

// n photo winners in one statement and one transaction: photo i is /p/i.jpg,
// of class "Class <i mod classes>", recorded in order of i.
void AddPhotoWinners(int n, int classes) {
    QVERIFY(Db().transaction());
    Exec(QStringLiteral("with recursive n(i) as (select 0 union all select i+1 from n where i<?)"
                        " insert into prize(filename,name,class,rq)"
                        " select '/p/'||i||'.jpg', i||'.jpg', 'Class '||(i%?),"
                        " '2024-05-01 19:30:00' from n"),
         {n - 1, classes});
    QVERIFY(Db().commit());
}

// The photo winner a row of the list must show, when n winners over `classes`
// classes are listed class by class in the order Class 0, Class 1, ...
QString ExpectedName(qint64 row, qint64 n, int classes) {
    for (int c = 0; c < classes; ++c) {
        const qint64 inClass = n / classes + (c < n % classes ? 1 : 0);
        if (row < inClass)
            return QStringLiteral("%1.jpg").arg(row * classes + c);
        row -= inClass;
    }
    return {};
}

QStringList L(std::initializer_list<const char*> texts) {
    QStringList out;
    for (const char* t : texts)
        out << QString::fromUtf8(t);
    return out;
}

} // namespace

class TestWinnersList : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    QString m_old = QDir::currentPath();
    std::unique_ptr<Database> m_data;
    int m_files = 0;

private slots:
    void init() {
        QDir::setCurrent(m_dir.path());
        m_data =
            std::make_unique<Database>(nullptr, QStringLiteral("list%1.sqlite").arg(++m_files));
        QVERIFY(m_data->isUsable());
    }
    void cleanup() {
        m_data.reset();
        QDir::setCurrent(m_old);
    }

    void everyRowOfAMillion();
    void classesFollowTheClassList();
    void wordListHoldsOnlyWinners();
    void openListLeavesTheFileFreeForADraw();
    void reloadSeesDeletedRows();

    void unreadableTableIsReported();
};

void TestWinnersList::everyRowOfAMillion() {
    constexpr int n = 1'000'000;
    constexpr int classes = 3;
    AddPhotoWinners(n, classes);
    WinnersListModel model(Db(), PhotoWinnerStore::Listing);
    model.setClassOrder(
        {QStringLiteral("Class 0"), QStringLiteral("Class 1"), QStringLiteral("Class 2")});
    model.reload();
    QCOMPARE(model.rowCount(), n);
    QCOMPARE(model.pagesRead(), 0);

    // First, last and middle rows, class borders, and a page border, in a jumping order.
    const QList<int> rows{0,       n - 1, n / 2, 333'333,   333'334,
                          333'332, 1,     n - 2, 666'666,   666'667,
                          255,     256,   n / 3, 2 * n / 3, 123'456 + 256};
    for (const int row : rows)
        QCOMPARE(model.value(row, QStringLiteral("name")).toString(),
                 ExpectedName(row, n, classes));
    QCOMPARE(model.value(0, QStringLiteral("class")).toString(), QStringLiteral("Class 0"));
    QCOMPARE(model.value(n - 1, QStringLiteral("class")).toString(), QStringLiteral("Class 2"));
    QCOMPARE(model.value(0, QStringLiteral("filename")).toString(), QStringLiteral("/p/0.jpg"));
    // Beyond the ends: nothing, not a wrong row.
    QVERIFY(!model.value(n, QStringLiteral("name")).isValid());
    QVERIFY(!model.value(-1, QStringLiteral("name")).isValid());
    // Only the pages of the rows asked for were read.
    QVERIFY2(model.pagesRead() <= rows.size(), qPrintable(QString::number(model.pagesRead())));

    // Scrolling through a stretch reads each page once and on from the one before.
    const int before = model.pagesRead();
    const int from = 500'000;
    for (int row = from; row < from + 10 * WinnersListModel::PageRows; ++row)
        QCOMPARE(model.data(model.index(row, 1)).toString(), ExpectedName(row, n, classes));
    QVERIFY(model.pagesRead() - before <= 11);
}

void TestWinnersList::classesFollowTheClassList() {
    struct Case {
        const char* name;
        QStringList classOrder;
        QStringList expected; // class of each row, top to bottom
    };
    // Recorded in this order: the list keeps it within a class.
    const QList<std::pair<QString, QVariant>> winners{
        {QStringLiteral("a"), QStringLiteral("Third Prize")},
        {QStringLiteral("b"), QStringLiteral("特等奖 Grand Prize")},
        {QStringLiteral("c"), QStringLiteral("First Prize")},
        {QStringLiteral("d"), QStringLiteral("third prize")},
        {QStringLiteral("e"), QStringLiteral("Old Class")},
        {QStringLiteral("f"), QVariant(QMetaType(QMetaType::QString))},
        {QStringLiteral("g"), QStringLiteral("First Prize")},
    };
    for (const auto& [name, cls] : winners)
        Exec(QStringLiteral("insert into prize(filename,name,class) values(?,?,?)"),
             {QString(QStringLiteral("/p/") + name), name, cls});

    const QList<Case> cases{
        {"text order without a class list",
         {},
         L({"", "First Prize", "First Prize", "Old Class", "Third Prize", "third prize",
            "特等奖 Grand Prize"})},
        {"class list order, others after in text order",
         L({"特等奖 Grand Prize", "first prize", "Third Prize"}),
         L({"特等奖 Grand Prize", "First Prize", "First Prize", "Third Prize", "third prize", "",
            "Old Class"})},
    };
    for (const Case& c : cases) {
        WinnersListModel model(Db(), PhotoWinnerStore::Listing);
        model.setClassOrder(c.classOrder);
        model.reload();
        QStringList shown, names;
        for (int r = 0; r < model.rowCount(); ++r) {
            shown << model.value(r, QStringLiteral("class")).toString();
            names << model.value(r, QStringLiteral("name")).toString();
        }
        QVERIFY2(shown == c.expected, qPrintable(QString::fromUtf8(c.name) + QLatin1String(": ") +
                                                 shown.join(QLatin1Char('|'))));
        // Within a class, in the order recorded.
        QVERIFY(names.indexOf(QStringLiteral("c")) < names.indexOf(QStringLiteral("g")));
        QVERIFY(names.indexOf(QStringLiteral("a")) < names.indexOf(QStringLiteral("d")));
    }
}

void TestWinnersList::wordListHoldsOnlyWinners() {
    QVERIFY(Db().transaction());
    Exec(QStringLiteral("delete from wz"));
    // 300,000 candidates, every third a winner of one of two classes.
    Exec(QStringLiteral(
        "with recursive n(i) as (select 1 union all select i+1 from n where i<300000)"
        " insert into wz(wz,prize) select 'W'||i,"
        " case when i%3=0 then case when i%2=0 then 'Second' else 'First' end end"
        " from n"));
    QVERIFY(Db().commit());
    WinnersListModel model(Db(), CandidateStore::WinnersList);
    model.setClassOrder({QStringLiteral("First"), QStringLiteral("Second")});
    model.reload();
    QCOMPARE(model.rowCount(), 100'000);
    // First: 3, 9, 15, ...; Second: 6, 12, 18, ...
    const QList<std::pair<int, QString>> expected{{0, QStringLiteral("W3")},
                                                  {1, QStringLiteral("W9")},
                                                  {49'999, QStringLiteral("W299997")},
                                                  {50'000, QStringLiteral("W6")},
                                                  {99'999, QStringLiteral("W300000")}};
    for (const auto& [row, word] : expected) {
        QCOMPARE(model.value(row, QStringLiteral("wz")).toString(), word);
        QCOMPARE(model.rowId(row), model.value(row, QStringLiteral("id")).toLongLong());
    }
}

void TestWinnersList::openListLeavesTheFileFreeForADraw() {
    AddPhotoWinners(5000, 2);
    WinnersListModel model(Db(), PhotoWinnerStore::Listing);
    model.reload();
    // The view has shown rows here and there and stays open.
    for (const int row : {0, 10, 2600, 4999})
        QVERIFY(model.value(row, QStringLiteral("name")).isValid());

    // Another program (a second station, the report library) writes at once:
    // no read of the list holds the file.
    {
        QSqlDatabase other =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
        other.setDatabaseName(m_data->filePath());
        other.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
        QVERIFY(other.open());
        QSqlQuery q(other);
        QVERIFY2(q.exec(QStringLiteral("insert into prize(filename,name,class)"
                                       " values('/p/new.jpg','new.jpg','Class 0')")),
                 qPrintable(q.lastError().text()));
        q.finish();
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("other"));

    // The draw's own write on the shared connection is committed at once, not
    // held back until a read of the list ends.
    Exec(QStringLiteral("insert into prize(filename,name,class) values('/p/mine.jpg','m','A')"));
    QSqlDatabase check =
        QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
    {
        check.setDatabaseName(m_data->filePath());
        QVERIFY(check.open());
        QSqlQuery q(check);
        QVERIFY(q.exec(QStringLiteral("select count(*) from prize")) && q.next());
        QCOMPARE(q.value(0).toInt(), 5002);
    }
    check = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("check"));
}

void TestWinnersList::reloadSeesDeletedRows() {
    AddPhotoWinners(600, 1);
    WinnersListModel model(Db(), PhotoWinnerStore::Listing);
    model.reload();
    QCOMPARE(model.value(300, QStringLiteral("name")).toString(), QStringLiteral("300.jpg"));
    PhotoWinnerStore(Db()).remove(QStringLiteral("/p/300.jpg"), QStringLiteral("Class 0"));
    model.reload();
    QCOMPARE(model.rowCount(), 599);
    QCOMPARE(model.value(300, QStringLiteral("name")).toString(), QStringLiteral("301.jpg"));
    QCOMPARE(model.value(598, QStringLiteral("name")).toString(), QStringLiteral("599.jpg"));
}

void TestWinnersList::unreadableTableIsReported() {
    AddPhotoWinners(10, 1);
    WinnersListModel model(Db(), PhotoWinnerStore::Listing);
    model.reload();
    QCOMPARE(model.rowCount(), 10);
    Exec(QStringLiteral("drop table prize"));
    QVERIFY_THROWS_EXCEPTION(DatabaseError, model.reload());
    QCOMPARE(model.rowCount(), 0);
    QVERIFY(!model.value(0, QStringLiteral("name")).isValid());
}

QTEST_GUILESS_MAIN(TestWinnersList)
#include "tst_winnerslist.moc"
