#include "gui/widgets/inputguard.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

const char* const InputGuard::closeRequestProperty = "borvCloseRequest";

namespace {

bool isUserInput(QEvent::Type type) {
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

// The widget an event for `receiver` acts on: the widget itself, or the one an action or a
// shortcut belongs to. Window-system windows pass their input on to their widgets.
QWidget* widgetOf(QObject* receiver) {
    for (QObject* o = receiver; o; o = o->parent())
        if (o->isWidgetType()) return static_cast<QWidget*>(o);
    return nullptr;
}

// The guarded window, its children and the pop-ups that open from them (menus, lists), but not a
// modal dialog that the command itself opened: the user has to be able to answer that.
bool belongsTo(QWidget* widget, const QWidget* guarded) {
    for (QWidget* top = widget ? widget->window() : nullptr; top;) {
        if (top == guarded) return true;
        if (top->windowModality() != Qt::NonModal) return false;
        QWidget* parent = top->parentWidget();
        top = parent ? parent->window() : nullptr;
    }
    return false;
}

class InputFilter : public QObject {
public:
    explicit InputFilter(QWidget* window) : window(window) {}

    QPointer<QWidget> window;
    bool closeRequested = false;
    bool escapePressed = false;

    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (!window) return false;
        if (event->type() == QEvent::Close &&
            (receiver == window || (window->windowHandle() && receiver == window->windowHandle()))) {
            closeRequested = true;
            event->ignore();
            return true;
        }
        if (!isUserInput(event->type()) || qobject_cast<QWindow*>(receiver)) return false;
        if (event->type() == QEvent::Shortcut &&
            receiver->property(InputGuard::closeRequestProperty).toBool())
            return false;
        if (!belongsTo(widgetOf(receiver), window)) return false;
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            escapePressed = true;
        event->ignore();
        return true;
    }
};

int depth = 0;
InputFilter* filter = nullptr;

} // namespace

InputGuard::InputGuard(QWidget* widget) {
    // An inner guard leaves the work to the outermost one. Nothing reaches a window that is not
    // shown (the search for the sign at start-up).
    if (depth > 0) {
        ++depth;
        engaged = true;
        return;
    }
    QWidget* window = widget ? widget->window() : nullptr;
    if (!window || !window->isVisible() || !qApp) return;
    depth = 1;
    engaged = true;
    filter = new InputFilter(window);
    qApp->installEventFilter(filter);
}

bool InputGuard::cancelAsked() const {
    return engaged && filter && filter->escapePressed;
}

InputGuard::~InputGuard() {
    if (!engaged) return;
    if (depth > 1) {
        --depth;
        return;
    }
    // What came in meanwhile is waiting in the queues: take it out now, while it is still dropped.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    qApp->removeEventFilter(filter);
    depth = 0;
    const QPointer<QWidget> window = filter->window;
    const bool closeRequested = filter->closeRequested;
    delete filter;
    filter = nullptr;
    if (closeRequested && window)
        QMetaObject::invokeMethod(
            window.data(),
            [window] {
                if (window) window->close();
            },
            Qt::QueuedConnection);
}
