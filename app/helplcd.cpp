#include "app/helplcd.h"

#include <QBrush>
#include <QHBoxLayout>
#include <QImage>
#include <QPalette>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace {

constexpr int kMarbleSize = 240;

// Lattice value in [0, 1]; a fixed integer hash keeps the picture identical on every run.
double latticeValue(int x, int y, std::uint32_t seed) {
    std::uint32_t h =
        seed ^ (static_cast<std::uint32_t>(x) * 0x8da6b343u) ^ (static_cast<std::uint32_t>(y) * 0xd8163841u);
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return (h & 0xffffu) / 65535.0;
}

// Smooth value noise whose lattice wraps every kMarbleSize pixels, so the tile has no seam.
double valueNoise(double x, double y, int cell, std::uint32_t seed) {
    const int period = kMarbleSize / cell;
    const double fx = x / cell, fy = y / cell;
    const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    auto smooth = [](double t) { return t * t * (3.0 - 2.0 * t); };
    const double tx = smooth(fx - x0), ty = smooth(fy - y0);
    auto at = [&](int i, int j) {
        return latticeValue(((i % period) + period) % period, ((j % period) + period) % period, seed);
    };
    const double top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * tx;
    const double bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * tx;
    return top + (bottom - top) * ty;
}

// Octaves of noise, large cells weighing most; every cell size divides kMarbleSize. Result in [0, 1].
double turbulence(double x, double y, std::uint32_t seed) {
    constexpr int cells[] = {120, 60, 30, 15, 8, 4};
    double sum = 0, weight = 0;
    for (int cell : cells) {
        sum += valueNoise(x, y, cell, seed) * cell;
        weight += cell;
    }
    return sum / weight;
}

// White marble with grey veins. Kept light (no pixel darker than about 175) so black text reads on it.
QImage marblePicture() {
    QImage image(kMarbleSize, kMarbleSize, QImage::Format_RGB32);
    constexpr double pi = std::numbers::pi;
    for (int y = 0; y < kMarbleSize; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < kMarbleSize; ++x) {
            const double u = double(x) / kMarbleSize, v = double(y) / kMarbleSize;
            // Whole numbers of periods across the tile keep the veins continuous from tile to tile.
            const double main = std::abs(std::sin(pi * (3 * u + 2 * v + 2.5 * turbulence(x, y, 17))));
            const double fine = std::abs(std::sin(pi * (1 * u - 2 * v + 2.0 * turbulence(x, y, 91))));
            const double vein =
                22 * std::pow(1 - main, 4) + 30 * std::pow(1 - main, 24) + 18 * std::pow(1 - fine, 20);
            const double cloud = 10 * (valueNoise(x, y, 40, 5) - 0.5);
            const double grey = 247 + cloud - vein;
            auto channel = [](double c) { return std::clamp(static_cast<int>(std::lround(c)), 0, 255); };
            line[x] =
                qRgb(channel(grey + 1), channel(grey + 1 - 0.05 * vein), channel(grey + 3 - 0.02 * vein));
        }
    }
    return image;
}

} // namespace

HelpLCD::HelpLCD(QWidget* parent, const char* name) : QWidget(parent) {
    setObjectName(QString::fromLatin1(name));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(5, 5, 5, 5);

    view = new QTextBrowser(this);
    view->setObjectName(QStringLiteral("view"));
    view->setOpenLinks(false);
    // The paper, and a dark ink pinned with it: a theme's palette (white text) must not blank the pages.
    QPalette paper = view->palette();
    paper.setBrush(QPalette::Base, QBrush(marblePicture()));
    paper.setColor(QPalette::Text, Qt::black);
    view->setPalette(paper);
    view->setMinimumSize(450, 250);
    box->addWidget(view);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(5, 5, 5, 5);
    box->addLayout(buttons);
    prevButton = new QPushButton(tr("<< &Precedant"), this);
    prevButton->setObjectName(QStringLiteral("prev"));
    nextButton = new QPushButton(tr("&Suivant >>"), this);
    nextButton->setObjectName(QStringLiteral("next"));
    buttons->addWidget(prevButton);
    buttons->addWidget(nextButton);

    prevButton->setEnabled(false);
    connect(prevButton, &QPushButton::clicked, this, &HelpLCD::prev);
    connect(nextButton, &QPushButton::clicked, this, &HelpLCD::next);

    page = 0;
    showPage();
}

void HelpLCD::showPage() {
    view->setHtml(tr(pages[page]));
}

void HelpLCD::next() {
    if (!pages[page + 1]) return;
    ++page;
    showPage();
    nextButton->setEnabled(pages[page + 1] != nullptr);
    prevButton->setEnabled(true);
}

void HelpLCD::prev() {
    if (page <= 0) return;
    --page;
    showPage();
    prevButton->setEnabled(page > 0);
    nextButton->setEnabled(true);
}
