#include "gui/editor/scriptpreview.h"

#include "gui/editor/messagerowdelegate.h"
#include "gui/widgets/simuborvane.h"

#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTreeView>

// Paints the playing row bold on amber, whether selected or not; the items themselves stay as they
// are, so the list reports no change and the unsaved-changes flag cannot move. The rows keep their
// pictures.
class PlayingRowDelegate : public MessageRowDelegate {
public:
    using MessageRowDelegate::MessageRowDelegate;
    // -1 matches no index, so nothing is highlighted.
    int row = -1;

protected:
    // Both the base paint() and MessageRowDelegate's background drawing call this virtual method,
    // so the amber reaches the text and the picture's part of the cell alike.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        MessageRowDelegate::initStyleOption(option, index);
        // A child's row number counts within its parent and could equal the playing one, so
        // children are left out.
        if (index.row() != row || index.parent().isValid()) return;
        option->font.setBold(true);
        option->backgroundBrush = QColor(255, 200, 64);
        option->palette.setColor(QPalette::Text, Qt::black);
    }
};

ScriptPreview::ScriptPreview(QTreeView* listView, QObject* parent)
    : QObject(parent), list(listView), highlight(new PlayingRowDelegate(listView)) {}

ScriptPreview::~ScriptPreview() {
    // The driver captured this object and must not be called after it is gone.
    if (playing && simulator) simulator->setTickDriver({});
}

bool ScriptPreview::start(const borv::MessageRows& rows, SimuBorvane* simu, QStatusBar* bar) {
    // Otherwise the highlighting delegate would be saved below as the list's own.
    if (playing) stop();
    if (!simu || !list) return false;
    playlist = borv::PlaylistPreview(borv::previewMessages(rows));
    if (!playlist.start(simu->animation())) {
        if (bar) bar->showMessage(tr("Aperçu : la liste est vide"), 3000);
        return false;
    }
    simulator = simu;
    statusBar = bar;
    playing = true;
    simulator->setTickDriver([this](borv::AnimationState& state) {
        if (playlist.tick(state)) showPlaying();
    });

    // The view does not own its delegates: the old one survives the swap and must outlive the
    // preview.
    listDelegate = list->itemDelegate();
    list->setItemDelegate(highlight);
    QAbstractItemModel* model = list->model();
    // Only reports the edit; the preview plays on until its owner calls stop().
    const auto edited = [this] { emit listEdited(); };
    watching = {connect(model, &QAbstractItemModel::rowsInserted, this, edited),
                connect(model, &QAbstractItemModel::rowsRemoved, this, edited),
                connect(model, &QAbstractItemModel::rowsMoved, this, edited),
                connect(model, &QAbstractItemModel::dataChanged, this, edited),
                connect(model, &QAbstractItemModel::layoutChanged, this, edited),
                connect(model, &QAbstractItemModel::modelReset, this, edited)};
    showPlaying();
    return true;
}

void ScriptPreview::stop() {
    if (!playing) return;
    playing = false;
    for (const QMetaObject::Connection& c : std::as_const(watching))
        disconnect(c);
    watching.clear();
    // The simulator and the list may already have been destroyed; their guarded pointers are then
    // null.
    if (simulator) simulator->setTickDriver({});
    if (list) {
        highlight->row = -1;
        list->setItemDelegate(listDelegate);
        list->viewport()->update();
    }
    //: How the preview's status texts begin, so that it takes back its own and no other.
    if (statusBar && statusBar->currentMessage().startsWith(tr("Aperçu : "))) statusBar->clearMessage();
    simulator = nullptr;
    statusBar = nullptr;
}

void ScriptPreview::showPlaying() {
    const int row = playlist.current();
    if (list) {
        highlight->row = row;
        if (const QModelIndex at = list->model()->index(row, 0); at.isValid()) list->scrollTo(at);
        list->viewport()->update();
    }
    if (statusBar) statusBar->showMessage(tr("Aperçu : message %1 / %2").arg(row + 1).arg(playlist.count()));
}
