// One station of the race test: on its own connections it picks free
// candidates and stops draws on them as fast as it can until nobody is left,
// printing "won ID" for every recorded winner and "error CODE TEXT" for every
// stop that was not recorded. With --retry it tries a failed stop again, as the
// operator answering Yes to the save failure question.
// Usage: station_race_driver LOCATION STATION LINES [--retry]
#include "core/data/CandidateStore.h"
#include "core/data/Database.h"
#include "core/data/WordPicker.h"
#include "core/draw/StopRecorder.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdio>
#include <memory>
#include <random>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 4)
        return 2;
    const QString location = QString::fromLocal8Bit(argv[1]);
    const int station = QByteArray(argv[2]).toInt();
    const int lines = QByteArray(argv[3]).toInt();
    const bool retry = argc > 4 && qstrcmp(argv[4], "--retry") == 0;
    std::mt19937_64 rng(std::random_device{}());
    auto say = [](const QString& line) {
        std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
        std::fflush(stdout);
    };
    std::unique_ptr<OwnConnection> roll;
    for (int idle = 0; idle < 600;) {
        QList<WordCandidate> shown;
        try {
            if (!roll || !roll->isOpen())
                roll = std::make_unique<OwnConnection>(location, 5000);
            if (!roll->isOpen())
                throw DatabaseError(roll->openError().text());
            WordPicker picker(roll->db());
            shown = picker.pickCandidates(lines, rng);
            if (shown.isEmpty() && CandidateStore(roll->db()).countFree() == 0)
                return 0;
        } catch (const std::exception& e) {
            say(QStringLiteral("error pick %1").arg(QString::fromUtf8(e.what()).simplified()));
            roll.reset();
            if (!retry)
                return 1;
            ++idle;
            QThread::msleep(100);
            continue;
        }
        StopRequest request;
        request.databaseFile = location;
        request.timeoutMs = 20000;
        request.mode = DrawMode::Word;
        request.prizeClass = QStringLiteral("Station %1").arg(station);
        request.lines = shown;
        request.seed = rng();
        for (int attempt = 0;; ++attempt) {
            const StopOutcome outcome = RecordStop(request);
            if (outcome.recorded) {
                for (const WordCandidate& w : outcome.lines)
                    say(QStringLiteral("won %1").arg(w.id));
                break;
            }
            if (outcome.error.isEmpty())
                break; // nobody left to show
            say(QStringLiteral("error %1 %2").arg(outcome.code).arg(outcome.error.simplified()));
            if (!retry || attempt > 300)
                return 1;
            QThread::msleep(100);
        }
    }
    return 1;
}
