#include "gui/app/helplcd.h"

#include "borv/version.h"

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
#include <vector>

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

// The lattice of one noise layer, computed once: the picture is built at every start.
class NoiseLayer {
public:
    NoiseLayer(int cell, std::uint32_t seed)
        : cell(cell), period(kMarbleSize / cell), values(period * period) {
        for (int j = 0; j < period; ++j)
            for (int i = 0; i < period; ++i)
                values[j * period + i] = latticeValue(i, j, seed);
    }

    // Smooth value noise whose lattice wraps every kMarbleSize pixels, so the tile has no seam.
    double at(int x, int y) const {
        const double fx = double(x) / cell, fy = double(y) / cell;
        const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
        auto smooth = [](double t) { return t * t * (3.0 - 2.0 * t); };
        const double tx = smooth(fx - x0), ty = smooth(fy - y0);
        const int i0 = x0 % period, i1 = (x0 + 1) % period, j0 = y0 % period, j1 = (y0 + 1) % period;
        const double a = values[j0 * period + i0], b = values[j0 * period + i1];
        const double c = values[j1 * period + i0], d = values[j1 * period + i1];
        const double top = a + (b - a) * tx;
        const double bottom = c + (d - c) * tx;
        return top + (bottom - top) * ty;
    }

    const int cell;

private:
    const int period;
    std::vector<double> values;
};

// Octaves of noise, large cells weighing most; every cell size divides kMarbleSize. Result in [0, 1].
class Turbulence {
public:
    explicit Turbulence(std::uint32_t seed) {
        for (int cell : {120, 60, 30, 15, 8, 4}) {
            layers.emplace_back(cell, seed);
            weight += cell;
        }
    }
    double at(int x, int y) const {
        double sum = 0;
        for (const NoiseLayer& layer : layers)
            sum += layer.at(x, y) * layer.cell;
        return sum / weight;
    }

private:
    std::vector<NoiseLayer> layers;
    double weight = 0;
};

// White marble with grey veins. Kept light (no pixel darker than about 175) so black text reads on it.
QImage marblePicture() {
    QImage image(kMarbleSize, kMarbleSize, QImage::Format_RGB32);
    constexpr double pi = std::numbers::pi;
    const Turbulence mainVeins(17), fineVeins(91);
    const NoiseLayer clouds(40, 5);
    for (int y = 0; y < kMarbleSize; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < kMarbleSize; ++x) {
            const double u = double(x) / kMarbleSize, v = double(y) / kMarbleSize;
            // Whole numbers of periods across the tile keep the veins continuous from tile to tile.
            const double main = std::abs(std::sin(pi * (3 * u + 2 * v + 2.5 * mainVeins.at(x, y))));
            const double fine = std::abs(std::sin(pi * (1 * u - 2 * v + 2.0 * fineVeins.at(x, y))));
            const double vein =
                22 * std::pow(1 - main, 4) + 30 * std::pow(1 - main, 24) + 18 * std::pow(1 - fine, 20);
            const double cloud = 10 * (clouds.at(x, y) - 0.5);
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
    view->setHtml(tr(pages[page]).replace(QLatin1String("{version}"), QLatin1String(BORV_VERSION_TEXT)));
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
