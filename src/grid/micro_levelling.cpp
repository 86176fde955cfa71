#include "micro_levelling.h"

#include <algorithm>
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

constexpr double kAcrossOfSpacing = 4;
constexpr int kButterworthOrder = 4;

#ifdef KRANEOL_WITH_FFTW

struct FftwFree {
    void operator()(void* p) const { fftw_free(p); }
};

// The correction grid: `grid` (its mean taken out, mirrored to twice its size) through the
// directional filter.
std::vector<double> Corrugation(const Grid& grid, double heading, double across, double along) {
    const GridGeometry& g = grid.geometry;
    const std::size_t columns = 2 * g.columns;
    const std::size_t rows = 2 * g.rows;
    const std::size_t half = columns / 2 + 1;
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
    const auto residual = [&](std::size_t c, std::size_t r) {
        const double value = grid.At(c, r);
        return std::isfinite(value) ? value - mz - slopeC * (static_cast<double>(c) - mc) -
                                          slopeR * (static_cast<double>(r) - mr)
                                    : 0.0;
    };
    std::unique_ptr<double, FftwFree> space(
        static_cast<double*>(fftw_malloc(sizeof(double) * rows * columns)));
    std::unique_ptr<fftw_complex, FftwFree> spectrum(
        static_cast<fftw_complex*>(fftw_malloc(sizeof(fftw_complex) * rows * half)));
    if (!space || !spectrum) throw Error("Out of memory for the micro-levelling's transform");
    const fftw_plan forward =
        fftw_plan_dft_r2c_2d(static_cast<int>(rows), static_cast<int>(columns), space.get(),
                             spectrum.get(), FFTW_ESTIMATE);
    const fftw_plan backward =
        fftw_plan_dft_c2r_2d(static_cast<int>(rows), static_cast<int>(columns), spectrum.get(),
                             space.get(), FFTW_ESTIMATE);
    for (std::size_t r = 0; r < rows; ++r) {
        const std::size_t sourceRow = r < g.rows ? r : rows - 1 - r;
        for (std::size_t c = 0; c < columns; ++c) {
            const std::size_t sourceColumn = c < g.columns ? c : columns - 1 - c;
            space.get()[r * columns + c] = residual(sourceColumn, sourceRow);
        }
    }
    fftw_execute(forward);
    // Wavenumbers in cycles per metre; rows run from the north, so the row's wavenumber is
    // that of -y.
    const double dkx = 1 / (static_cast<double>(columns) * g.cell);
    const double dky = 1 / (static_cast<double>(rows) * g.cell);
    const double alongX = std::cos(heading);
    const double alongY = std::sin(heading);
    const double kAcross = 1 / across;
    const double kAlong = 1 / along;
    for (std::size_t r = 0; r < rows; ++r) {
        const double ky =
            -dky * (r <= rows / 2 ? static_cast<double>(r)
                                  : static_cast<double>(r) - static_cast<double>(rows));
        for (std::size_t c = 0; c < half; ++c) {
            const double kx = dkx * static_cast<double>(c);
            const double kl = std::fabs(kx * alongX + ky * alongY);
            const double ka = std::fabs(-kx * alongY + ky * alongX);
            const double highAcross = 1 - 1 / (1 + std::pow(ka / kAcross, 2 * kButterworthOrder));
            const double lowAlong = 1 / (1 + std::pow(kl / kAlong, 2 * kButterworthOrder));
            const double gain = highAcross * lowAlong / static_cast<double>(rows * columns);
            spectrum.get()[r * half + c][0] *= gain;
            spectrum.get()[r * half + c][1] *= gain;
        }
    }
    fftw_execute(backward);
    fftw_destroy_plan(forward);
    fftw_destroy_plan(backward);
    std::vector<double> correction(g.Count());
    for (std::size_t r = 0; r < g.rows; ++r)
        for (std::size_t c = 0; c < g.columns; ++c)
            correction[r * g.columns + c] = space.get()[r * columns + c];
    return correction;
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
        Corrugation(grid, layout.heading, kAcrossOfSpacing * layout.spacing, cutoff);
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
