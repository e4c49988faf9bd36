#pragma once
// The "Aide" tab: six built-in French help pages over a marble paper, read one at a time.

#include <QWidget>

class QPushButton;
class QTextBrowser;

class HelpLCD : public QWidget {
    Q_OBJECT
public:
    explicit HelpLCD(QWidget* parent = nullptr, const char* name = nullptr);

public slots:
    virtual void prev();
    virtual void next();

private:
    void showPage();

    QTextBrowser* view;      // object name "view"
    QPushButton* nextButton; // object name "next"
    QPushButton* prevButton; // object name "prev"
    int page;                // 0 .. last page

    // Rich text in display order; the entry after the last page is nullptr.
    static const char* const pages[];
};
