#pragma once
// An animation picture written on a thread of its own, so that the window that asked for it keeps
// answering: a long playlist takes seconds to play through and encode. What writeAnimationPicture
// writes, byte for byte, whole or not at all; a stop leaves no file.

#include "core/display/animationpicture.h"

#include <atomic>
#include <QObject>
#include <thread>

namespace borv {

class AnimationExport : public QObject {
    Q_OBJECT
public:
    explicit AnimationExport(QObject* parent = nullptr);
    // Stops an export still running and waits for its thread: nothing is written then.
    ~AnimationExport() override;
    AnimationExport(const AnimationExport&) = delete;
    AnimationExport& operator=(const AnimationExport&) = delete;

    // Starts writing the messages into the file as writeAnimationPicture does (options.progress and
    // options.stop are this object's own). False, starting nothing, while an export runs.
    bool start(const QString& fileName, const QList<PreviewMessage>& messages,
               AnimationPictureOptions options, qint64 tick = 1);
    // Asks the running export to stop; finished() follows with cancelled true, unless the file was
    // already written.
    void cancel();
    // From start() until finished() is emitted.
    bool running() const { return busy; }

signals:
    // Now and then, with the ticks of the animation done so far (a GIF, played twice, counts each
    // of its plays as half).
    void progressed(qint64 ticks);
    // The export is over: error empty when the file was written, else why not (a French sentence
    // naming the file); cancelled when it stopped because cancel() asked.
    void finished(const QString& error, bool cancelled);

private:
    void ended(const QString& error);

    std::thread worker;
    std::atomic<bool> stopAsked{false};
    bool busy = false;
};

} // namespace borv
