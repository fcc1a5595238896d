#pragma once
// One draw from arming to recording, without a window: Enter arms, Space starts
// the roll and Space stops it; what the roll shows at the stop wins and is
// recorded at once, on a thread of its own (StopRecorder), so that a database
// held by another program never freezes the screen. The windows push the
// operator's choices in (prize class, words per draw, roll interval) and show
// what the session emits.
#include "core/data/CandidateStore.h"
#include "core/draw/StopRecorder.h"
#include "core/settings/ProgramSettings.h"

#include <QFutureWatcher>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSet>
#include <QSize>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class PhotoCache;
class PhotoWinnerStore;
class QThreadPool;
class SoundPlayer;
class WordPicker;

class DrawSession : public QObject {
    Q_OBJECT
public:
    // Stopping: the stop has happened, but the roll timer runs until a step
    // notices (in photo mode, a step that reaches a free photo). Enter then arms
    // a draw that rolls at once, without the roll music. Saving: the stop's
    // winners are being recorded; nothing moves on until they are, or until the
    // operator gives up.
    enum class State { Idle, Armed, Rolling, Stopping, Saving };
    // What the prompt line asks of the operator: the text is made when asked
    // for, in the language in force.
    enum class Prompt { Begin, ChooseClass, Stop, Next, Saving, NotRecorded };

    explicit DrawSession(QObject* parent = nullptr);
    ~DrawSession() override;

    // The settings in force, all at once (the window applies them one by one,
    // in the file's order, so that a bad value stops the ones after it).
    void configure(const ProgramSettings& settings);
    void setMode(DrawMode mode) { m_mode = mode; }
    DrawMode mode() const { return m_mode; }
    // The window caption between draws.
    void setCaption(const QString& caption) { m_caption = caption; }
    void setMusic(const QString& rollFile, const QString& winFile);
    // The folder the photo roll draws from (rescanPhotos() reads it).
    void setPhotoFolder(const QString& folder) { m_photoFolder = folder; }
    void setPhotoStretch(bool on) { m_stretch = on; }
    bool photoStretch() const { return m_stretch; }
    // Announce a recorded photo winner.
    void setShowWinner(bool on) { m_showWinner = on; }
    bool showWinner() const { return m_showWinner; }
    // Lists the photo folder again (the roll's candidates in photo mode).
    void rescanPhotos();
    const QStringList& photos() const { return m_photos; }
    // The *.jpg and *.jpeg files directly inside a folder.
    static QStringList listPhotoFiles(const QString& folder);
    // Photos are decoded for the display's size.
    void setDisplaySize(QSize size);

    // The operator's choices. The class is read when a statement needs it (a
    // change during a roll counts at the stop); the word count at every step;
    // the interval when the roll starts.
    void setPrizeClass(const QString& prizeClass) { m_prizeClass = prizeClass; }
    QString prizeClass() const { return m_prizeClass; }
    void setWordCount(int n) { m_wordCount = n; }
    int wordCount() const { return m_wordCount; }
    void setRollInterval(int msecs) { m_rollInterval = msecs; }

    // Enter: arms a draw unless one is armed.
    void arm();
    // Space: starts an armed draw's roll, or stops a rolling one.
    void startOrStop();
    // One roll step: the roll timer's tick.
    void step();

    State state() const;
    Prompt prompt() const { return m_prompt; }
    static QString promptText(Prompt prompt);
    QString promptText() const { return promptText(m_prompt); }
    bool isArmed() const { return m_armed; }
    bool isRolling() const { return m_rollTimer->isActive(); }
    bool isSaving() const { return m_saving; }
    // How long a stop waits for another program's lock before it asks the operator.
    void setSaveTimeout(int msecs) { m_saveTimeoutMs = msecs; }
    int saveTimeout() const { return m_saveTimeoutMs; }
    static constexpr int DefaultSaveTimeoutMs = 5000;
    QTimer* rollTimer() const { return m_rollTimer; }

    // What the display shows: the photo on screen (recorded at a photo stop) and
    // the lines of a word draw (recorded at a word stop).
    QString currentPhoto() const { return m_currentPhoto; }
    const QStringList& lines() const { return m_lines; }
    // Whether the word display shows an error rather than candidates.
    bool linesAreError() const { return m_linesAreError; }
    // Whether this roll found nobody left to show (nothingLeft was emitted).
    bool nothingLeftOnShow() const { return m_nothingLeftSaid; }
    const std::vector<int>& rollOrder() const { return m_rollOrder; }
    int rollCursor() const { return m_rollCursor; }

    // "There are N persons who won <class>"; empty when the count fails.
    QString winnerCountSentence(const QString& prizeClass) const;
    // Winners of the class in the current mode; -1 when the count fails.
    qlonglong drawnCount(const QString& prizeClass) const;
    // What the next draw can still pick in the current mode (photos of the folder
    // that have not won, or free words); -1 when the count fails.
    qlonglong freeCandidateCount() const;
    // Winners of every class in the current mode; -1 when the count fails.
    qlonglong drawnCountOfAllClasses() const;
    // Frees the winners of one class, or of every class without one, in the
    // current mode; returns how many. In word mode the rows that a preset added
    // go, and every candidate stays. Throws DatabaseError.
    qlonglong resetWinners(const std::optional<QString>& prizeClass = std::nullopt);
    // Winners were changed outside a draw (a deletion, an undo in the
    // journal): the winners the session knows are read again.
    void winnersChanged();
    // The database was replaced underneath (an event was opened): prepared
    // statements and what was on show belong to the old one.
    void forgetEvent();

    // Asked when the winners could not be recorded, with the whole message
    // (the reason, who is not recorded, what giving up means); true tries
    // again. Without one, the first failure gives up.
    using RetryQuestion = std::function<bool(const QString& message)>;
    void setRetryQuestion(RetryQuestion ask) { m_askRetry = std::move(ask); }

    SoundPlayer* player() const { return m_player.get(); }
    PhotoCache* photoCache() const { return m_photoCache.get(); }
    void stopSound();

    // Replaces the lines on show, as if the roll had shown them (tests): each
    // line takes a free row of its text, or is added as a new row when it wins.
    void showLines(const QStringList& lines);
    // The rows of the lines on show, one for each line (0: added when it wins).
    const QList<qint64>& lineIds() const { return m_lineIds; }

signals:
    void promptChanged(const QString& text);
    // A draw was armed: the display clears (in photo mode the photo as well).
    void armed(bool clearPhoto);
    void stateChanged(DrawSession::State state);
    // The window caption: the photo's file name during a photo roll, the title between draws.
    void captionChanged(const QString& caption);
    void photoShown(const QString& path, const QImage& image);
    void linesShown(const QStringList& lines);
    // The word roll could not pick; the display shows why.
    void rollFailed(const QString& message);
    // The roll has nobody left to show (every candidate or photo has won, or
    // there are none): said once, rather than an empty display.
    void nothingLeft(DrawMode mode);
    // Winners now on record (durably: the commit has returned).
    void winnersRecorded(const QString& prizeClass, const QStringList& names);
    // Every winner of the current mode was freed.
    void winnersReset();
    // A recorded photo winner to announce (the option is on).
    void announce(const QString& name, const QString& prizeClass);
    // Something the operator must be told in a message box.
    void errorOccurred(const QString& message);

private:
    void startRoll();
    void stopRoll();
    void setPrompt(Prompt prompt);
    // A new roll may say again that nothing is left.
    void forgetNothingLeft();
    void sayNothingLeft();
    void setArmed(bool on);
    void clearForArming();
    void playSound(const QString& file, bool looping);

    // Photo mode.
    void shuffleRollOrder();
    void rollPhotoStep();
    // The next photo of the roll order that exists and has not won; -1 when a
    // step's worth of tries found none.
    int nextPhotoPick();
    // Keeps the cache decoding the roll's next picks.
    void queuePhotoPicks(bool sayIfNone);
    // After a step found no free photo among its tries: whether any is free at all.
    void checkPhotosLeft();
    bool anyPhotoFree();
    // The won photo files, as the prize table compares them (ASCII case folded);
    // read without waiting for a lock (DatabaseBusyError).
    QSet<QString> wonPhotoKeys() const;
    static QString photoKey(const QString& file);
    // The roll's won-check, asked without waiting for a lock. While another
    // program holds the database it answers from the set of winners the session
    // keeps (read at every arming, added to at every stop); before that set was
    // ever read, every photo counts as won, so the roll never shows a winner twice.
    bool isPhotoWon(const QString& file);
    void refreshWonPhotos();
    void showSharpPhoto(const QString& path, const QImage& image);
    PhotoWinnerStore& photoWinners();

    // Word mode.
    void rollWordStep();
    void setLines(const QList<WordCandidate>& lines);
    void clearLines();
    WordPicker& wordPicker();

    // The stop's recording: started on the save thread, finished by its result.
    void startSave(const StopRequest& request);
    void saveFinished();
    void endSave(Prompt prompt);
    QString retryQuestion(const StopOutcome& outcome, const QString& who) const;

    QTimer* m_rollTimer;
    std::unique_ptr<SoundPlayer> m_player;
    std::unique_ptr<PhotoCache> m_photoCache;
    std::unique_ptr<PhotoWinnerStore> m_photoWinners;
    std::unique_ptr<WordPicker> m_wordPicker;
    // One thread records the stops, one at a time, each on its own connection.
    std::unique_ptr<QThreadPool> m_savePool;
    QFutureWatcher<StopOutcome>* m_saveWatcher;
    StopRequest m_saveRequest;
    bool m_saving = false;
    int m_saveTimeoutMs = DefaultSaveTimeoutMs;
    RetryQuestion m_askRetry;

    DrawMode m_mode = DrawMode::Photo;
    QString m_caption;
    QString m_photoFolder;
    QString m_rollSound;
    QString m_winSound;
    bool m_stretch = false;
    bool m_showWinner = false;
    QSize m_displaySize = QSize(640, 480);

    QString m_prizeClass;
    int m_wordCount = 1;
    int m_rollInterval = 10;

    bool m_armed = false;
    Prompt m_prompt = Prompt::Begin;
    QStringList m_photos;
    std::vector<int> m_rollOrder;
    int m_rollCursor = 0;
    QString m_currentPhoto;
    QStringList m_lines;
    // The rows of m_lines: a namesake elsewhere in the list is another person.
    QList<qint64> m_lineIds;
    bool m_linesAreError = false;
    // The roll has said that nobody is left, and nothing has been shown since.
    bool m_nothingLeftSaid = false;
    // Whether this roll has looked through every photo for a free one already.
    bool m_photosChecked = false;
    QSet<QString> m_wonPhotos;
    bool m_wonPhotosKnown = false;
};
