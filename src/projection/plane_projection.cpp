#include "plane_projection.h"

#include <cmath>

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

std::optional<std::size_t> PlaneProjection::Project(double* x, double* y, std::size_t count,
                                                    std::size_t stride) const {
    for (std::size_t i = 0; i < count; ++i) {
        double& px = x[i * stride];
        double& py = y[i * stride];
        if (!std::isfinite(px) || !std::isfinite(py)) continue;
        if (sourceGeographic_ && (std::fabs(py) > 90.0 || std::fabs(px) > 540.0)) return i;
        PJ_COORD coordinate = proj_coord(px, py, 0, 0);
        coordinate = proj_trans(state_->transformation, PJ_FWD, coordinate);
        if (!std::isfinite(coordinate.xy.x) || !std::isfinite(coordinate.xy.y) ||
            coordinate.xy.x == HUGE_VAL) {
            proj_errno_reset(state_->transformation);
            return i;
        }
        px = coordinate.xy.x;
        py = coordinate.xy.y;
    }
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
