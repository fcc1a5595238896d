// The bare Qt baseline for the on-screen figures: a plain window with a 10 ms
// timer, as a first attempt at a photo roll would be written. "decode" reads
// each photo of the folder at full size on the UI thread and draws it scaled;
// "predecoded" cycles through photos decoded at the window's size beforehand
// (what the screen can take at best). Space stops and starts the timer and
// changes the text at the bottom, for the key-to-screen latency.
#include <QApplication>
#include <QDir>
#include <QImageReader>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>

namespace {
class BareRoll : public QWidget {
public:
    BareRoll(const QStringList& photos, bool predecoded) : m_photos(photos) {
        if (predecoded)
            for (int i = 0; i < 12 && i < photos.size(); ++i) {
                QImageReader reader(photos.at(i));
                reader.setScaledSize(QSize(1440, 1080));
                m_decoded << reader.read();
            }
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            ++m_index;
            if (!m_decoded.isEmpty())
                m_shown = m_decoded.at(m_index % m_decoded.size());
            else if (!m_photos.isEmpty())
                m_shown = QImage(m_photos.at(m_index % m_photos.size()));
            update();
        });
    }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() != Qt::Key_Space)
            return;
        if (m_timer.isActive())
            m_timer.stop();
        else
            m_timer.start();
        m_prompt = m_timer.isActive() ? QStringLiteral("Press Space Bar to Draw")
                                      : QStringLiteral("Press Enter Key to Begin Next");
        repaint();
    }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::black);
        if (!m_shown.isNull()) {
            const QSize size = m_shown.size().scaled(width(), height() - 60, Qt::KeepAspectRatio);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(QRect(QPoint((width() - size.width()) / 2, 0), size), m_shown);
        }
        painter.setPen(Qt::white);
        painter.drawText(QRect(0, height() - 60, width(), 60), Qt::AlignCenter, m_prompt);
    }

private:
    QStringList m_photos;
    QList<QImage> m_decoded;
    QImage m_shown;
    QTimer m_timer;
    int m_index = 0;
    QString m_prompt = QStringLiteral("After Set Lottery Class,Press Space Bar");
};
} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    QStringList photos;
    const QDir folder(args.at(2));
    for (const QString& name : folder.entryList({QStringLiteral("*.jpg")}, QDir::Files))
        photos << folder.filePath(name);
    BareRoll window(photos, args.at(1) == QLatin1String("predecoded"));
    window.setWindowTitle(QStringLiteral("bare roll"));
    window.showFullScreen();
    return app.exec();
}
