#include "core/display/animationexport.h"

namespace borv {

AnimationExport::AnimationExport(QObject* parent) : QObject(parent) {}

AnimationExport::~AnimationExport() {
    stopAsked = true;
    // The worker's last reports are queued to this object and go with it.
    if (worker.joinable()) worker.join();
}

bool AnimationExport::start(const QString& fileName, const QList<PreviewMessage>& messages,
                            AnimationPictureOptions options, qint64 tick) {
    if (busy) return false;
    if (worker.joinable()) worker.join(); // ended, its report not yet handled
    busy = true;
    stopAsked = false;
    options.stop = &stopAsked;
    // A GIF is played twice, its size measured and then encoded: what is shown is the animation's
    // own length done, so that "30 s played" never reads 60 for a 30-second playlist.
    const qint64 passes = pictureKind(fileName) == PictureKind::Gif ? 2 : 1;
    options.progress = [this, passes](qint64 ticks) {
        QMetaObject::invokeMethod(
            this, [this, ticks = ticks / passes] { emit progressed(ticks); }, Qt::QueuedConnection);
        return true;
    };
    worker = std::thread([this, fileName, messages, options = std::move(options), tick] {
        const QString error = writeAnimationPicture(fileName, messages, options, tick);
        QMetaObject::invokeMethod(
            this, [this, error] { ended(error); }, Qt::QueuedConnection);
    });
    return true;
}

void AnimationExport::cancel() {
    if (busy) stopAsked = true;
}

void AnimationExport::ended(const QString& error) {
    if (worker.joinable()) worker.join();
    busy = false;
    emit finished(error, !error.isEmpty() && stopAsked.load());
}

} // namespace borv
