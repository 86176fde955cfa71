#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

namespace kraneol {

// Whether this build projects coordinates: it does where it was built with PROJ (not the
// Windows cross build).
bool ProjectionAvailable();

// The text that refuses longitude and latitude, or a CRS, in a build without PROJ.
std::string NoProjectionText();

// The CRS of the WGS 84 UTM zone that holds (longitude, latitude) in degrees: "EPSG:326zz" north
// of the equator, "EPSG:327zz" south of it. The zones are the plain 6-degree ones (the exceptions
// of Norway and Svalbard are not made); a longitude past 180 is taken round the globe.
std::string UtmZoneOf(double longitude, double latitude);

// A transformation of coordinates from one CRS to another, both named as PROJ takes them
// ("EPSG:4326", "EPSG:32755", a PROJ string). Geographic coordinates go in and come out as
// longitude, then latitude, in degrees; projected ones as easting, then northing, whatever
// order the CRS's own definition gives its axes.
class PlaneProjection {
public:
    // Raises kraneol::Error with the user's text when PROJ does not know a CRS or has no
    // transformation between them, and NoProjectionText() in a build without PROJ.
    PlaneProjection(const std::string& from, const std::string& to);
    ~PlaneProjection();
    PlaneProjection(const PlaneProjection&) = delete;
    PlaneProjection& operator=(const PlaneProjection&) = delete;

    // Projects `count` points in place: x[i * stride], y[i * stride] (stride counted in doubles).
    // A point with a value not finite stays as it is (a gap). Returns the index of the first
    // point that cannot be projected (a latitude beyond 90 degrees, a point off the target's
    // area); the points before it are projected, that one is not, and of those after it some
    // may be (a large count is projected in parts at once). None when every point was.
    std::optional<std::size_t> Project(double* x, double* y, std::size_t count,
                                       std::size_t stride) const;

    // The name of the target CRS as PROJ gives it ("WGS 84 / UTM zone 55S").
    const std::string& TargetName() const { return targetName_; }
    // The unit of the target CRS's first axis as PROJ names it ("metre", "US survey foot").
    const std::string& TargetUnit() const { return targetUnit_; }
    // Whether the source CRS is geographic (longitude and latitude).
    bool SourceIsGeographic() const { return sourceGeographic_; }

private:
    struct State;
    std::unique_ptr<State> state_;
    std::string targetName_;
    std::string targetUnit_;
    bool sourceGeographic_ = false;
};

}  // namespace kraneol
