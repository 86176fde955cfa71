#include "plane_projection.h"

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

#include "dbf/dbf.h"

#ifdef KRANEOL_HAVE_PROJ
#include <proj.h>
#endif

namespace kraneol {

std::string NoProjectionText() {
    return "This build of Kraneol has no PROJ: it cannot project longitude and latitude or a CRS "
           "(give the line data in plane coordinates)";
}

std::string UtmZoneOf(double longitude, double latitude) {
    double wrapped = std::fmod(longitude + 180.0, 360.0);
    if (wrapped < 0) wrapped += 360.0;
    int zone = static_cast<int>(std::floor(wrapped / 6.0)) + 1;
    if (zone > 60) zone = 60;
    const int base = latitude < 0 ? 32700 : 32600;
    return "EPSG:" + std::to_string(base + zone);
}

#ifdef KRANEOL_HAVE_PROJ

bool ProjectionAvailable() { return true; }

struct PlaneProjection::State {
    PJ_CONTEXT* context = nullptr;
    PJ* transformation = nullptr;
    ~State() {
        if (transformation) proj_destroy(transformation);
        if (context) proj_context_destroy(context);
    }
};

namespace {

// The CRS `name` as PROJ knows it; raises the user's text when it does not.
PJ* CreateCrs(PJ_CONTEXT* context, const std::string& name) {
    PJ* crs = proj_create(context, name.c_str());
    if (!crs) {
        throw Error("'" + QuotedExcerpt(name) + "' is not a CRS PROJ knows (" +
                    proj_context_errno_string(context, proj_context_errno(context)) + ")");
    }
    return crs;
}

bool IsGeographic(const PJ* crs) {
    const PJ_TYPE type = proj_get_type(crs);
    return type == PJ_TYPE_GEOGRAPHIC_2D_CRS || type == PJ_TYPE_GEOGRAPHIC_3D_CRS ||
           type == PJ_TYPE_GEOGRAPHIC_CRS;
}

}  // namespace

PlaneProjection::PlaneProjection(const std::string& from, const std::string& to)
    : state_(std::make_unique<State>()) {
    // A context of its own: PROJ's objects are not to be shared between threads, and each
    // projection keeps its errors apart.
    state_->context = proj_context_create();
    if (!state_->context) throw Error("PROJ cannot start (no memory)");
    // Its faults reach the user as this class's errors, not as lines of its own on stderr.
    proj_log_level(state_->context, PJ_LOG_NONE);
    PJ* source = CreateCrs(state_->context, from);
    PJ* target = nullptr;
    try {
        target = CreateCrs(state_->context, to);
    } catch (...) {
        proj_destroy(source);
        throw;
    }
    sourceGeographic_ = IsGeographic(source);
    if (const char* name = proj_get_name(target)) targetName_ = name;
    if (PJ* axes = proj_crs_get_coordinate_system(state_->context, target)) {
        const char* unit = nullptr;
        if (proj_cs_get_axis_info(state_->context, axes, 0, nullptr, nullptr, nullptr, nullptr,
                                  &unit, nullptr, nullptr) &&
            unit != nullptr)
            targetUnit_ = unit;
        proj_destroy(axes);
    }
    PJ* raw = proj_create_crs_to_crs_from_pj(state_->context, source, target, nullptr, nullptr);
    proj_destroy(source);
    proj_destroy(target);
    if (!raw) {
        throw Error("PROJ has no transformation from " + QuotedExcerpt(from) + " to " +
                    QuotedExcerpt(to));
    }
    // Longitude before latitude and easting before northing, whatever the CRS's axis order.
    state_->transformation = proj_normalize_for_visualization(state_->context, raw);
    proj_destroy(raw);
    if (!state_->transformation) {
        throw Error("PROJ has no transformation from " + QuotedExcerpt(from) + " to " +
                    QuotedExcerpt(to));
    }
}

PlaneProjection::~PlaneProjection() = default;

namespace {

// Projects the points [begin, end) of Project's arrays through `transformation` (of the calling
// thread alone). The points go to PROJ in batches of valid points (one call a batch costs less
// than a call a point); each batch is checked in order, so that the first point that fails is
// found with those before it projected and it and the rest not.
std::optional<std::size_t> ProjectRange(PJ* transformation, bool geographic, double* x, double* y,
                                        std::size_t begin, std::size_t end, std::size_t stride) {
    constexpr std::size_t kBatch = 4096;
    std::vector<double> bx(kBatch);
    std::vector<double> by(kBatch);
    std::vector<std::size_t> at(kBatch);
    std::size_t held = 0;
    const auto flush = [&]() -> std::optional<std::size_t> {
        proj_trans_generic(transformation, PJ_FWD, bx.data(), sizeof(double), held, by.data(),
                           sizeof(double), held, nullptr, 0, 0, nullptr, 0, 0);
        for (std::size_t k = 0; k < held; ++k) {
            if (!std::isfinite(bx[k]) || !std::isfinite(by[k]) || bx[k] == HUGE_VAL) {
                proj_errno_reset(transformation);
                return at[k];
            }
            x[at[k] * stride] = bx[k];
            y[at[k] * stride] = by[k];
        }
        held = 0;
        return std::nullopt;
    };
    for (std::size_t i = begin; i < end; ++i) {
        const double px = x[i * stride];
        const double py = y[i * stride];
        if (!std::isfinite(px) || !std::isfinite(py)) continue;
        if (geographic && (std::fabs(py) > 90.0 || std::fabs(px) > 540.0)) {
            if (const auto failed = flush()) return failed;
            return i;
        }
        bx[held] = px;
        by[held] = py;
        at[held] = i;
        if (++held == kBatch)
            if (const auto failed = flush()) return failed;
    }
    return flush();
}

}  // namespace

std::optional<std::size_t> PlaneProjection::Project(double* x, double* y, std::size_t count,
                                                    std::size_t stride) const {
    // A large survey is split among a few threads, each with a copy of the transformation in a
    // context of its own (PROJ's objects are not to be shared between threads): the projection
    // itself, some 150 ns a point, is the whole cost.
    constexpr std::size_t kPointsPerThread = 250'000;
    constexpr std::size_t kMostThreads = 4;
    const std::size_t threads =
        std::min({kMostThreads, std::max<std::size_t>(1, std::thread::hardware_concurrency()),
                  std::max<std::size_t>(1, count / kPointsPerThread)});
    if (threads == 1)
        return ProjectRange(state_->transformation, sourceGeographic_, x, y, 0, count, stride);
    std::vector<std::optional<std::size_t>> failed(threads);
    std::vector<std::thread> workers;
    std::vector<int> cloned(threads, 1);
    for (std::size_t t = 0; t < threads; ++t) {
        const std::size_t begin = count * t / threads;
        const std::size_t end = count * (t + 1) / threads;
        workers.emplace_back([&, t, begin, end] {
            PJ_CONTEXT* context = proj_context_create();
            PJ* copy = context ? proj_clone(context, state_->transformation) : nullptr;
            if (copy != nullptr) {
                proj_log_level(context, PJ_LOG_NONE);
                failed[t] = ProjectRange(copy, sourceGeographic_, x, y, begin, end, stride);
                proj_destroy(copy);
            } else {
                cloned[t] = 0;
            }
            if (context) proj_context_destroy(context);
        });
    }
    for (std::thread& worker : workers) worker.join();
    // A part whose copy could not be made is projected here, by the transformation itself.
    for (std::size_t t = 0; t < threads; ++t)
        if (!cloned[t])
            failed[t] = ProjectRange(state_->transformation, sourceGeographic_, x, y,
                                     count * t / threads, count * (t + 1) / threads, stride);
    for (const auto& part : failed)
        if (part) return part;
    return std::nullopt;
}

#else

bool ProjectionAvailable() { return false; }

struct PlaneProjection::State {};

PlaneProjection::PlaneProjection(const std::string&, const std::string&) {
    throw Error(NoProjectionText());
}

PlaneProjection::~PlaneProjection() = default;

std::optional<std::size_t> PlaneProjection::Project(double*, double*, std::size_t,
                                                    std::size_t) const {
    return std::nullopt;
}

#endif

}  // namespace kraneol
