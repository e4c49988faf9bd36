// Pictures of the playlist: the list's 254 rows with their pictures, from filling the list to its
// first paint, and a whole 254-message playlist exported as a GIF (time, size, length played).
// A plain program: each figure is the median of a few runs of up to seconds.
#include "core/display/animationpicture.h"
#include "core/display/playlistpreview.h"
#include "core/playlist/messagerow.h"
#include "core/playlist/playlistmodel.h"
#include "gui/editor/messagelistview.h"
#include "gui/editor/messagerowdelegate.h"
#include "gui/editor/playlistitemmodel.h"

#include <algorithm>
#include <cstdio>
#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QTreeView>
#include <vector>

namespace {

constexpr int kRows = 254;
// Odd, so that the median is the true middle run.
constexpr int kRuns = 5;

const char* const kTexts[] = {
    "Soldes d'hiver : -50 % sur tout le magasin",
    "Bienvenue",
    "Ouvert du lundi au samedi de 9h à 19h",
    "Café 2 € - croissant 1,20 €",
    "Nouvelle collection",
    "Merci de votre visite, à bientôt !",
};

// A shop's playlist: mostly scrolling texts, some standing, blinking, dropping, the clock and date.
borv::MessageRows playlist(bool longTexts) {
    // Eleven letters, matching the i % 11 below, so the terminating zero is never picked. D stands
    // three times to make scrolling the commonest mode.
    const char modes[] = "DDDFCHBbPWG";
    borv::MessageRows rows;
    for (int i = 0; i < kRows; ++i) {
        borv::MessageRow r;
        r.item = borv::itemNumberText(i);
        // Joins two neighbouring texts and the row number, then cuts at 84 characters. Row 5 loses
        // its number that way: its two texts and the dash take 34 + 3 + 42 = 79 already.
        r.text = longTexts
                     ? QString("%1 - %2 - message %3").arg(kTexts[i % 6], kTexts[(i + 1) % 6]).arg(i).left(84)
                     : QString::fromUtf8(kTexts[i % 6]);
        r.mode = QString(QChar(longTexts ? 'D' : modes[i % 11]));
        // Short rows cycle through speeds 3, 6, 9 and 12; durations cycle through 15, 30 and 45,
        // and fonts through 0 to 3.
        r.speed = QString::number(longTexts ? 3 : 3 + 3 * (i % 4));
        r.passes = QStringLiteral("1");
        r.duration = QString::number(15 + 15 * (i % 3));
        r.font = QString::number(i % 4);
        rows << r;
    }
    return rows;
}

// Needs at least one value, which the fixed run counts in main guarantee.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The list as the editor lays it out: the playlist's seven columns, the row pictures' delegate,
// 780 x 540 window.
struct List {
    borv::PlaylistModel playlist;
    PlaylistItemModel model;
    QTreeView view;
    explicit List(bool pictures) {
        model.setPlaylist(&playlist);
        view.setModel(&model);
        view.setUniformRowHeights(true);
        view.setRootIsDecorated(false);
        if (pictures) view.setItemDelegate(new MessageRowDelegate(&view));
        view.resize(500, 400);
        view.setColumnWidth(borv::MessageRow::Text, 300);
        view.show();
        QCoreApplication::processEvents();
    }
    void fill(const borv::MessageRows& rows) {
        playlist.appendRows(rows);
    }
};

// From an empty list to its rows painted on the screen (the painting is forced at once).
double rowsAppearMs(bool pictures, const borv::MessageRows& rows) {
    // A new list, and with it a new delegate, for each run: no picture drawn in an earlier run can
    // be reused.
    List list(pictures);
    QElapsedTimer t;
    t.start();
    list.fill(rows);
    // repaint() paints before it returns, whereas update() would only queue the work beyond the
    // clock's reach. Just the rows that fit in the viewport are painted.
    list.view.viewport()->repaint();
    return double(t.nsecsElapsed()) / 1e6;
}

// Every row's picture drawn once, as a list tall enough to show them all would.
double allPicturesMs(const borv::MessageRows& rows) {
    List list(true);
    list.fill(rows);
    // A second delegate, never set on the view, so painting cannot have drawn any of its pictures
    // beforehand. The view, as its parent, frees it.
    auto* delegate = new MessageRowDelegate(&list.view);
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < rows.size(); ++i)
        delegate->rowPicture(list.view.model()->index(i, borv::MessageRow::Text), 2);
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    // Set before QApplication reads it; a platform the caller chose is left alone.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const borv::MessageRows shop = playlist(false);

    std::printf("| %-44s | %12s |\n", "254 rows in the list", "median ms");
    std::printf("|%s|%s|\n", std::string(46, '-').c_str(), std::string(14, '-').c_str());
    // The text-only figure is the baseline: the difference between the two lines is what the
    // pictures cost.
    for (const bool pictures : {false, true}) {
        std::vector<double> runs;
        for (int i = 0; i < kRuns; ++i)
            runs.push_back(rowsAppearMs(pictures, shop));
        std::printf("| %-44s | %12.2f |\n",
                    pictures ? "filled and painted, with pictures" : "filled and painted, text only",
                    median(runs));
    }
    {
        std::vector<double> runs;
        for (int i = 0; i < kRuns; ++i)
            runs.push_back(allPicturesMs(shop));
        std::printf("| %-44s | %12.2f |\n", "all 254 pictures drawn (cache empty)", median(runs));
    }

    std::printf("\n| %-34s | %10s | %12s | %10s | %12s |\n", "254-message playlist as a GIF", "median ms",
                "bytes", "frames", "plays (s)");
    std::printf("|%s|%s|%s|%s|%s|\n", std::string(36, '-').c_str(), std::string(12, '-').c_str(),
                std::string(14, '-').c_str(), std::string(12, '-').c_str(), std::string(14, '-').c_str());
    const struct {
        const char* name;
        borv::MessageRows rows;
        int scale;
    } cases[] = {{"shop playlist, 4 px a dot", shop, 4},
                 {"shop playlist, 2 px a dot", shop, 2},
                 {"84-character D texts, 4 px a dot", playlist(true), 4}};
    for (const auto& c : cases) {
        // Converted once, outside the timed part, so the figure covers the making of the GIF
        // alone.
        const QList<borv::PreviewMessage> messages = borv::previewMessages(c.rows);
        borv::AnimationPictureOptions options;
        options.scale = c.scale;
        // A fixed moment, so the clock and date messages show the same thing in every run and the
        // sizes can be compared.
        options.at = QDateTime(QDate(2026, 12, 21), QTime(9, 0, 0));
        std::vector<double> runs;
        qsizetype bytes = 0;
        for (int i = 0; i < 3; ++i) {
            QElapsedTimer t;
            t.start();
            const borv::BytesResult gif = borv::animationGif(messages, options);
            runs.push_back(double(t.nsecsElapsed()) / 1e6);
            // A failed export prints -1 in the bytes column; the value kept is that of the last
            // run.
            bytes = gif.ok() ? gif.bytes.size() : -1;
        }
        // Counted by playing the list, not by reading the GIF: one for the first picture and one
        // for each change, so a message that stands still adds one however long it lasts.
        qint64 frames = 0;
        borv::LedFrame last;
        const qint64 ticks = borv::playOnce(messages, options.at, [&](const borv::LedFrame& shown) {
            // The test for 0 is needed because last starts out as a default frame; a first picture
            // equal to it would otherwise go uncounted.
            if (frames == 0 || shown.bits != last.bits) ++frames;
            last = shown;
            return true;
        });
        // Ticks times TickMs gives milliseconds, and dividing by 1000 the seconds that one full
        // pass lasts.
        std::printf("| %-34s | %10.0f | %12lld | %10lld | %12.1f |\n", c.name, median(runs), (long long)bytes,
                    (long long)frames, double(ticks) * borv::TickMs / 1000.0);
    }
    return 0;
}
