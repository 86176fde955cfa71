#include "micro_levelling.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>

#include "data/text_language.h"
#include "dbf/dbf.h"

#ifdef KRANEOL_WITH_FFTW
#include <fftw3.h>
#endif

namespace kraneol {
namespace {

// The band across the lines that holds the streaks, in line spacings: the filter's gain is a half
// at kLongestAcross and at kShortestAcross. Longer than about four spacings lies geology (the
// filter's gain there is below 0.005); shorter than about one and a half is what the grid
// interpolates between the lines, which, read at the lines again, would fold back to long
// wavelengths across them.
constexpr double kLongestAcross = 3.6;
constexpr double kShortestAcross = 1.4;
// The orders of the Butterworth filters across the lines (steep, to keep to the band) and along.
constexpr int kAcrossOrder = 16;
constexpr int kAlongOrder = 4;

#ifdef KRANEOL_WITH_FFTW

struct FftwFree {
    void operator()(void* p) const { fftw_free(p); }
};

// The Fourier transform of a grid (FFTW's real-to-complex layout: Rows() x Half() entries),
// mirrored at its edges to twice its size each way when `mirrored`, so that its edges make no jump
// of their own.
class GridTransform {
public:
    // `value(column, row)` at each node of `g`.
    template <typename Value>
    GridTransform(const GridGeometry& g, bool mirrored, Value value)
        : g_(g),
          columns_((mirrored ? 2 : 1) * g.columns),
          rows_((mirrored ? 2 : 1) * g.rows),
          half_(columns_ / 2 + 1),
          space_(static_cast<double*>(fftw_malloc(sizeof(double) * rows_ * columns_))),
          spectrum_(static_cast<fftw_complex*>(fftw_malloc(sizeof(fftw_complex) * rows_ * half_))) {
        if (!space_ || !spectrum_) throw Error("Out of memory for the micro-levelling's transform");
        for (std::size_t r = 0; r < rows_; ++r) {
            const std::size_t sourceRow = r < g.rows ? r : rows_ - 1 - r;
            for (std::size_t c = 0; c < columns_; ++c) {
                const std::size_t sourceColumn = c < g.columns ? c : columns_ - 1 - c;
                space_.get()[r * columns_ + c] = value(sourceColumn, sourceRow);
            }
        }
        const fftw_plan forward =
            fftw_plan_dft_r2c_2d(static_cast<int>(rows_), static_cast<int>(columns_), space_.get(),
                                 spectrum_.get(), FFTW_ESTIMATE);
        fftw_execute(forward);
        fftw_destroy_plan(forward);
    }

    std::size_t Rows() const { return rows_; }
    std::size_t Half() const { return half_; }
    fftw_complex& At(std::size_t r, std::size_t c) { return spectrum_.get()[r * half_ + c]; }
    // How many entries of the full transform entry (r, c) stands for: 2 for the columns that the
    // real-to-complex layout leaves out as the conjugates of others.
    double Multiplicity(std::size_t c) const { return c == 0 || 2 * c == columns_ ? 1 : 2; }
    // The wavenumber of entry (r, c), cycles per metre across and along the lines of heading
    // `heading` (absolute values); rows run from the north, so the row's wavenumber is that of -y.
    std::array<double, 2> AcrossAndAlong(std::size_t r, std::size_t c, double heading) const {
        const double dkx = 1 / (static_cast<double>(columns_) * g_.cell);
        const double dky = 1 / (static_cast<double>(rows_) * g_.cell);
        const double kx = dkx * static_cast<double>(c);
        const double ky =
            -dky * (r <= rows_ / 2 ? static_cast<double>(r)
                                   : static_cast<double>(r) - static_cast<double>(rows_));
        const double alongX = std::cos(heading);
        const double alongY = std::sin(heading);
        return {std::fabs(-kx * alongY + ky * alongX), std::fabs(kx * alongX + ky * alongY)};
    }
    // The transform back at the grid's own nodes, times the count of the mirrored grid's nodes.
    std::vector<double> Inverse() {
        const fftw_plan backward =
            fftw_plan_dft_c2r_2d(static_cast<int>(rows_), static_cast<int>(columns_),
                                 spectrum_.get(), space_.get(), FFTW_ESTIMATE);
        fftw_execute(backward);
        fftw_destroy_plan(backward);
        std::vector<double> values(g_.Count());
        for (std::size_t r = 0; r < g_.rows; ++r)
            for (std::size_t c = 0; c < g_.columns; ++c)
                values[r * g_.columns + c] = space_.get()[r * columns_ + c];
        return values;
    }

private:
    GridGeometry g_;
    std::size_t columns_;
    std::size_t rows_;
    std::size_t half_;
    std::unique_ptr<double, FftwFree> space_;
    std::unique_ptr<fftw_complex, FftwFree> spectrum_;
};

// The correction grid: `grid` (its plane taken out, mirrored to twice its size) through the
// directional filter: a band-pass across the lines between wavelengths of `shortest` and
// `longest` metres times a low-pass along them beyond `along`.
std::vector<double> Corrugation(const Grid& grid, double heading, double longest, double shortest,
                                double along) {
    const GridGeometry& g = grid.geometry;
    // The plane of the grid taken out first: mirrored, a plane would be a ridge at the edges.
    double count = 0, sc = 0, sr = 0, sz = 0;
    for (std::size_t r = 0; r < g.rows; ++r)
        for (std::size_t c = 0; c < g.columns; ++c)
            if (std::isfinite(grid.At(c, r))) {
                count += 1;
                sc += static_cast<double>(c);
                sr += static_cast<double>(r);
                sz += grid.At(c, r);
            }
    if (count == 0) return std::vector<double>(g.Count(), 0.0);
    const double mc = sc / count, mr = sr / count, mz = sz / count;
    double scc = 0, scr = 0, srr = 0, scz = 0, srz = 0;
    for (std::size_t r = 0; r < g.rows; ++r)
        for (std::size_t c = 0; c < g.columns; ++c)
            if (std::isfinite(grid.At(c, r))) {
                const double dc = static_cast<double>(c) - mc;
                const double dr = static_cast<double>(r) - mr;
                const double dz = grid.At(c, r) - mz;
                scc += dc * dc;
                scr += dc * dr;
                srr += dr * dr;
                scz += dc * dz;
                srz += dr * dz;
            }
    const double determinant = scc * srr - scr * scr;
    const double slopeC = determinant > 0 ? (scz * srr - srz * scr) / determinant : 0;
    const double slopeR = determinant > 0 ? (srz * scc - scz * scr) / determinant : 0;
    GridTransform transform(g, true, [&](std::size_t c, std::size_t r) {
        const double value = grid.At(c, r);
        return std::isfinite(value) ? value - mz - slopeC * (static_cast<double>(c) - mc) -
                                          slopeR * (static_cast<double>(r) - mr)
                                    : 0.0;
    });
    const double kLongest = 1 / longest;
    const double kShortest = 1 / shortest;
    const double kAlong = 1 / along;
    const auto size = static_cast<double>(transform.Rows() * 2 * g.columns);
    for (std::size_t r = 0; r < transform.Rows(); ++r) {
        for (std::size_t c = 0; c < transform.Half(); ++c) {
            const auto [ka, kl] = transform.AcrossAndAlong(r, c, heading);
            const double bandAcross = (1 - 1 / (1 + std::pow(ka / kLongest, 2 * kAcrossOrder))) /
                                      (1 + std::pow(ka / kShortest, 2 * kAcrossOrder));
            const double lowAlong = 1 / (1 + std::pow(kl / kAlong, 2 * kAlongOrder));
            const double gain = bandAcross * lowAlong / size;
            transform.At(r, c)[0] *= gain;
            transform.At(r, c)[1] *= gain;
        }
    }
    return transform.Inverse();
}

// The bilinear value of `field` (at the nodes of `g`) at (x, y); NaN outside.
double Bilinear(const GridGeometry& g, const std::vector<double>& field, double x, double y) {
    const double fx = (x - g.west) / g.cell;
    const double fy = (g.north - y) / g.cell;
    if (!(fx >= 0 && fy >= 0 && fx <= static_cast<double>(g.columns - 1) &&
          fy <= static_cast<double>(g.rows - 1)))
        return std::numeric_limits<double>::quiet_NaN();
    const auto c = std::min(static_cast<std::size_t>(fx), g.columns - 2);
    const auto r = std::min(static_cast<std::size_t>(fy), g.rows - 2);
    const double tx = fx - static_cast<double>(c);
    const double ty = fy - static_cast<double>(r);
    const auto at = [&](std::size_t cc, std::size_t rr) { return field[rr * g.columns + cc]; };
    return (1 - ty) * ((1 - tx) * at(c, r) + tx * at(c + 1, r)) +
           ty * ((1 - tx) * at(c, r + 1) + tx * at(c + 1, r + 1));
}

#endif

}  // namespace

bool MicroLevellingAvailable() {
#ifdef KRANEOL_WITH_FFTW
    return true;
#else
    return false;
#endif
}

AcrossLinePower PowerAcrossLines(const Grid& grid, double heading, double wavelength) {
    if (!(wavelength > 0))
        throw Error("PowerAcrossLines: the wavelength " + std::to_string(wavelength) +
                    " is not above 0");
#ifdef KRANEOL_WITH_FFTW
    AcrossLinePower power;
    const GridGeometry& g = grid.geometry;
    if (g.Count() == 0) return power;
    // Through a Hann window each way rather than mirrored: the window's spectrum, a few of the
    // grid's lengths wide, is far narrower than four line spacings, and its sidelobes fall
    // quickly, whereas a mirrored edge's kink would spread power to every wavelength.
    const auto hann = [](std::size_t k, std::size_t count) {
        return count < 2 ? 1.0
                         : 0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(k) /
                                                static_cast<double>(count - 1));
    };
    GridTransform transform(g, false, [&](std::size_t c, std::size_t r) {
        const double value = grid.At(c, r);
        return std::isfinite(value) ? value * hann(c, g.columns) * hann(r, g.rows) : 0.0;
    });
    const double beyond = 1 / wavelength;
    for (std::size_t r = 0; r < transform.Rows(); ++r) {
        for (std::size_t c = 0; c < transform.Half(); ++c) {
            const fftw_complex& entry = transform.At(r, c);
            const double share =
                transform.Multiplicity(c) * (entry[0] * entry[0] + entry[1] * entry[1]);
            power.total += share;
            if (transform.AcrossAndAlong(r, c, heading)[0] < beyond) power.beyond += share;
        }
    }
    return power;
#else
    (void)grid;
    (void)heading;
    throw Error(
        Translated("Grid", "Микровыравнивание в этой сборке недоступно: она собрана без FFTW"));
#endif
}

std::vector<double> MicroLevel(const LineData& data, std::span<const double> values,
                               const Grid& grid, const LineLayout& layout,
                               const MicroLevellingOptions& options) {
    const double cutoff = options.cutoff ? *options.cutoff : kCutoffOfSpacing * layout.spacing;
    if (!(cutoff > 0) || !std::isfinite(cutoff) || !(options.limit > 0))
        throw Error(
            Translated("Grid", "Длина среза и предел микровыравнивания должны быть больше 0"));
#ifdef KRANEOL_WITH_FFTW
    const GridGeometry& g = grid.geometry;
    std::vector<double> corrected(values.begin(), values.end());
    if (g.columns < 2 || g.rows < 2) return corrected;
    const std::vector<double> correction =
        Corrugation(grid, layout.heading, kLongestAcross * layout.spacing,
                    kShortestAcross * layout.spacing, cutoff);
    // Along each run: the correction at its readings, averaged over the cutoff's length.
    std::vector<double> along;
    std::vector<double> distance;
    std::vector<double> sampled;
    for (const SurveyLine& line : data.lines) {
        const std::size_t count = line.end - line.begin;
        along.assign(count, 0);
        distance.assign(count, 0);
        sampled.assign(count, 0);
        for (std::size_t k = 0; k < count; ++k) {
            const LinePoint& p = data.points[line.begin + k];
            sampled[k] = Bilinear(g, correction, p.x, p.y);
            if (k > 0) {
                const LinePoint& q = data.points[line.begin + k - 1];
                const double step = std::hypot(p.x - q.x, p.y - q.y);
                distance[k] = distance[k - 1] + (std::isfinite(step) ? step : 0);
            }
        }
        std::size_t low = 0;
        std::size_t high = 0;
        double sum = 0;
        std::size_t in = 0;
        for (std::size_t k = 0; k < count; ++k) {
            while (high < count && distance[high] <= distance[k] + cutoff / 2) {
                if (std::isfinite(sampled[high])) sum += sampled[high], ++in;
                ++high;
            }
            while (distance[low] < distance[k] - cutoff / 2) {
                if (std::isfinite(sampled[low])) sum -= sampled[low], --in;
                ++low;
            }
            const std::size_t p = line.begin + k;
            if (in == 0 || !std::isfinite(corrected[p])) continue;
            const double c =
                std::clamp(sum / static_cast<double>(in), -options.limit, options.limit);
            corrected[p] -= c;
        }
    }
    return corrected;
#else
    (void)data;
    (void)values;
    (void)grid;
    throw Error(
        Translated("Grid", "Микровыравнивание в этой сборке недоступно: она собрана без FFTW"));
#endif
}

}  // namespace kraneol
