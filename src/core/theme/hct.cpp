/*
 * Converts between 8-bit sRGB and hue, chroma and tone. Reading a colour takes it through linear
 * light, XYZ and adapted cone responses; making one first tries Newton's iteration on J and, if
 * that finds nothing inside the RGB cube, bisects along the cube's surface at the wanted
 * luminance. Both directions use the one set of viewing conditions held by tables(), so a change
 * there moves both together. Linear channels and Y run from 0 to 100 throughout, and hues are
 * radians inside the solver but degrees in Hct.
 */
#include "core/theme/hct.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace vk {

namespace hct_detail {

constexpr double kPi = 3.14159265358979323846;

using Vec3 = std::array<double, 3>;
using Mat3 = std::array<Vec3, 3>;

Vec3 multiply(const Mat3& m, const Vec3& v) {
    return {m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2],
            m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2],
            m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2]};
}

Mat3 multiply(const Mat3& a, const Mat3& b) {
    Mat3 r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
    return r;
}

// Cofactors divided by the determinant. The matrix must be invertible, because the determinant is
// not tested for zero.
Mat3 inverse(const Mat3& m) {
    const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                       m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                       m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    Mat3 r{};
    r[0][0] = (m[1][1] * m[2][2] - m[1][2] * m[2][1]) / det;
    r[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) / det;
    r[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) / det;
    r[1][0] = (m[1][2] * m[2][0] - m[1][0] * m[2][2]) / det;
    r[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) / det;
    r[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) / det;
    r[2][0] = (m[1][0] * m[2][1] - m[1][1] * m[2][0]) / det;
    r[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) / det;
    r[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) / det;
    return r;
}

// Linear sRGB (each channel 0..100) to CIE XYZ under D65.
constexpr Mat3 kXyzFromLinearRgb = {
    {{0.41233895, 0.35762064, 0.18051042}, {0.2126, 0.7152, 0.0722}, {0.01932141, 0.11916382, 0.95034478}}};
// CIE XYZ to the CAM16 cone responses.
constexpr Mat3 kConesFromXyz = {
    {{0.401288, 0.650173, -0.051461}, {-0.250268, 1.204414, 0.045854}, {-0.002079, 0.048952, 0.953127}}};
constexpr Vec3 kWhitePointD65 = {95.047, 100.0, 108.883};
// The same numbers as the middle row of kXyzFromLinearRgb; the two must stay equal, or the solver
// would aim at a different Y from the one the matrix yields.
constexpr Vec3 kYFromLinearRgb = {0.2126, 0.7152, 0.0722};

double sanitizeDegrees(double degrees) {
    // fmod keeps the sign of its first argument, so a negative angle needs one more turn: -30
    // becomes 330.
    double d = std::fmod(degrees, 360.0);
    if (d < 0.0) d += 360.0;
    return d;
}

// Adding four full turns first makes the dividend positive for any difference of two hues, so the
// result lies in 0..2 pi: -pi/2 becomes 3 pi/2.
double sanitizeRadians(double angle) {
    return std::fmod(angle + kPi * 8.0, kPi * 2.0);
}

double signum(double x) {
    return x < 0.0 ? -1.0 : (x > 0.0 ? 1.0 : 0.0);
}

// One 8-bit sRGB channel to its linear value, 0..100.
double linearized(int channel) {
    const double normalized = channel / 255.0;
    if (normalized <= 0.040449936) return normalized / 12.92 * 100.0;
    return std::pow((normalized + 0.055) / 1.055, 2.4) * 100.0;
}

// A linear value (0..100) to an sRGB channel on the continuous 0..255 scale.
double delinearizedExact(double linear) {
    const double normalized = linear / 100.0;
    const double encoded =
        normalized <= 0.0031308 ? normalized * 12.92 : 1.055 * std::pow(normalized, 1.0 / 2.4) - 0.055;
    return encoded * 255.0;
}

// The clamp matters because solveByJ() accepts channels up to 100.01, slightly beyond white.
int delinearized(double linear) {
    return std::clamp(static_cast<int>(std::round(delinearizedExact(linear))), 0, 255);
}

quint32 argbFromLinearRgb(const Vec3& linear) {
    return 0xFF000000u | (quint32(delinearized(linear[0])) << 16) | (quint32(delinearized(linear[1])) << 8) |
           quint32(delinearized(linear[2]));
}

Vec3 linearRgbOf(quint32 argb) {
    return {linearized(int((argb >> 16) & 0xFF)), linearized(int((argb >> 8) & 0xFF)),
            linearized(int(argb & 0xFF))};
}

// Inverse of yFromLstar(). The linear piece ends at e, where it gives exactly L* 8, the point at
// which yFromLstar() changes formula; the two limits have to move together.
double lstarFromY(double y) {
    const double normalized = y / 100.0;
    constexpr double e = 216.0 / 24389.0;
    if (normalized <= e) return 24389.0 / 27.0 * normalized;
    return 116.0 * std::cbrt(normalized) - 16.0;
}

// With three equal channels the linear value is Y itself, so no solving is needed.
quint32 greyOfLstar(double lstar) {
    const int c = delinearized(yFromLstar(lstar));
    return 0xFF000000u | (quint32(c) << 16) | (quint32(c) << 8) | quint32(c);
}

// The standard viewing conditions of the Material colour system: D65 white, an average
// surround, a mid-grey background (L* 50) and the adapting luminance of a 200-lux room.
struct ViewingConditions {
    double n = 0;  // background Y relative to the white's
    double aw = 0;
    double nbb = 0;
    double ncb = 0;
    double c = 0;
    double nc = 0;
    double fl = 0;
    double flRoot = 0;
    double z = 0;
    Vec3 rgbD{};
};

ViewingConditions makeDefaultViewingConditions() {
    // L* 50 has a Y of about 18.4, which makes this roughly 11.7.
    const double adaptingLuminance = 200.0 / kPi * yFromLstar(50.0) / 100.0;
    const double backgroundLstar = 50.0;
    const double surround = 2.0;
    ViewingConditions vc;
    const Vec3 rgbW = multiply(kConesFromXyz, kWhitePointD65);
    const double f = 0.8 + surround / 10.0;
    auto lerp = [](double a, double b, double t) { return (1.0 - t) * a + t * b; };
    // With a surround of 2, f is 1.0 and the first branch gives c = 0.69.
    vc.c = f >= 0.9 ? lerp(0.59, 0.69, (f - 0.9) * 10.0) : lerp(0.525, 0.59, (f - 0.8) * 10.0);
    double d = f * (1.0 - (1.0 / 3.6) * std::exp((-adaptingLuminance - 42.0) / 92.0));
    d = std::clamp(d, 0.0, 1.0);
    vc.nc = f;
    // Each cone is scaled part of the way towards the value that would bring the white point to
    // 100. At d = 1 the white's three responses would be equal; here d is about 0.85, so the
    // adaptation is partial.
    for (int i = 0; i < 3; ++i) vc.rgbD[i] = d * (100.0 / rgbW[i]) + 1.0 - d;
    const double k = 1.0 / (5.0 * adaptingLuminance + 1.0);
    const double k4 = k * k * k * k;
    const double k4f = 1.0 - k4;
    vc.fl = k4 * adaptingLuminance + 0.1 * k4f * k4f * std::cbrt(5.0 * adaptingLuminance);
    vc.flRoot = std::pow(vc.fl, 0.25);
    vc.n = yFromLstar(backgroundLstar) / kWhitePointD65[1];
    vc.z = 1.48 + std::sqrt(vc.n);
    vc.nbb = 0.725 / std::pow(vc.n, 0.2);
    vc.ncb = vc.nbb;
    Vec3 rgbA{};
    for (int i = 0; i < 3; ++i) {
        // The same compression as adapt(), without the sign because the white's responses are
        // positive. It needs fl and rgbD, which is why they are set earlier.
        const double factor = std::pow(vc.fl * vc.rgbD[i] * rgbW[i] / 100.0, 0.42);
        rgbA[i] = 400.0 * factor / (factor + 27.13);
    }
    // The white's own achromatic response. fromArgb() divides by it, which puts white at J = 100.
    vc.aw = (40.0 * rgbA[0] + 20.0 * rgbA[1] + rgbA[2]) / 20.0 * vc.nbb;
    return vc;
}

// Tables the solver works with, derived once from the viewing conditions: the linear
// transform from linear sRGB to the discounted, luminance-scaled cone responses (and back),
// and the linear values where an 8-bit sRGB channel steps to the next value.
struct SolverTables {
    ViewingConditions vc;
    Mat3 scaledDiscountFromLinearRgb{};
    Mat3 linearRgbFromScaledDiscount{};
    std::array<double, 255> criticalPlanes{};
};

const SolverTables& tables() {
    // Built on the first call and constant afterwards. The initialiser must not call anything that
    // itself uses tables(), such as hueOfLinearRgb(), since it would re-enter its own
    // initialisation.
    static const SolverTables t = [] {
        SolverTables s;
        s.vc = makeDefaultViewingConditions();
        Mat3 scale{};
        // Folding the discount and fl / 100 into the matrix lets one multiplication turn linear
        // RGB directly into the arguments adapt() takes.
        for (int i = 0; i < 3; ++i) scale[i][i] = s.vc.rgbD[i] * s.vc.fl / 100.0;
        s.scaledDiscountFromLinearRgb = multiply(scale, multiply(kConesFromXyz, kXyzFromLinearRgb));
        s.linearRgbFromScaledDiscount = inverse(s.scaledDiscountFromLinearRgb);
        // Entry i lies halfway between channel values i and i + 1, where rounding passes from one
        // to the other, so 256 values have 255 planes.
        for (int i = 0; i < 255; ++i) {
            const double encoded = (i + 0.5) / 255.0;
            s.criticalPlanes[i] = encoded <= 0.040449936 ? encoded / 12.92 * 100.0
                                                         : std::pow((encoded + 0.055) / 1.055, 2.4) * 100.0;
        }
        return s;
    }();
    return t;
}

// Compresses the magnitude to below 400 and restores the sign afterwards, because a fractional
// power of a negative number is not a real number and cone responses can be negative.
double adapt(double component) {
    const double af = std::pow(std::abs(component), 0.42);
    return signum(component) * 400.0 * af / (af + 27.13);
}

double unadapt(double adapted) {
    const double a = std::abs(adapted);
    // adapt() solved for its power term. A magnitude above 400 has no counterpart and would make
    // the quotient negative, so it is held at 0 before the fractional power.
    const double base = std::max(0.0, 27.13 * a / (400.0 - a));
    return signum(adapted) * std::pow(base, 1.0 / 0.42);
}

// CAM16 hue, in radians, of a linear sRGB colour.
double hueOfLinearRgb(const Vec3& linear) {
    const Vec3 scaled = multiply(tables().scaledDiscountFromLinearRgb, linear);
    const double ra = adapt(scaled[0]);
    const double ga = adapt(scaled[1]);
    const double ba = adapt(scaled[2]);
    const double a = (11.0 * ra - 12.0 * ga + ba) / 11.0;
    const double b = (ra + ga - 2.0 * ba) / 9.0;
    return std::atan2(b, a);
}

// Whether b is met before c when turning upwards from a. Measuring both from a removes the jump at
// a full turn: from 350 degrees, 10 comes before 30, as 20 < 40. If b equals c the answer is
// false.
bool inCyclicOrder(double a, double b, double c) {
    return sanitizeRadians(b - a) < sanitizeRadians(c - a);
}

// Newton's method on J for a colour of the wanted hue, chroma and Y; 0 when the colour lies
// outside the sRGB cube.
quint32 solveByJ(double hueRadians, double chroma, double y) {
    const ViewingConditions& vc = tables().vc;
    // Only a starting guess; the rounds below correct it.
    double j = std::sqrt(y) * 11.0;
    // Undoes the factor with exponent 0.73 that fromArgb() applies to alpha. A change to either
    // formula needs the matching change in the other.
    const double tInner = 1.0 / std::pow(1.64 - std::pow(0.29, vc.n), 0.73);
    const double eHue = 0.25 * (std::cos(hueRadians + 2.0) + 3.8);
    const double p1 = eHue * (50000.0 / 13.0) * vc.nc * vc.ncb;
    const double hSin = std::sin(hueRadians);
    const double hCos = std::cos(hueRadians);
    for (int round = 0; round < 5; ++round) {
        const double jNormalized = j / 100.0;
        // Chroma is alpha times the root of J / 100, so this divides it back out; the test avoids
        // dividing by zero when J is 0.
        const double alpha = (chroma == 0.0 || j == 0.0) ? 0.0 : chroma / std::sqrt(jNormalized);
        const double t = std::pow(alpha * tInner, 1.0 / 0.9);
        // Inverts J = 100 * (ac / aw)^(c * z) from fromArgb().
        const double ac = vc.aw * std::pow(jNormalized, 1.0 / vc.c / vc.z);
        const double p2 = ac / vc.nbb;
        // The distance from the grey axis in the a, b plane. Scaling the cosine and sine by the
        // same gamma holds the hue fixed while J changes.
        const double gamma = 23.0 * (p2 + 0.305) * t / (23.0 * p1 + 11.0 * t * hCos + 108.0 * t * hSin);
        const double a = gamma * hCos;
        const double b = gamma * hSin;
        // Solves the three sums for p2, a and b in fromArgb() for the adapted responses. For a
        // grey all three equal 460 / 1403 of p2, and (40 + 20 + 1) / 20 of that is p2 again.
        const Vec3 adapted = {(460.0 * p2 + 451.0 * a + 288.0 * b) / 1403.0,
                              (460.0 * p2 - 891.0 * a - 261.0 * b) / 1403.0,
                              (460.0 * p2 - 220.0 * a - 6300.0 * b) / 1403.0};
        const Vec3 scaled = {unadapt(adapted[0]), unadapt(adapted[1]), unadapt(adapted[2])};
        const Vec3 linear = multiply(tables().linearRgbFromScaledDiscount, scaled);
        // A negative channel in any round ends the search, and toArgb() then turns to the cube's
        // surface.
        if (linear[0] < 0 || linear[1] < 0 || linear[2] < 0) return 0;
        const double fnj =
            kYFromLinearRgb[0] * linear[0] + kYFromLinearRgb[1] * linear[1] + kYFromLinearRgb[2] * linear[2];
        if (fnj <= 0) return 0;
        // The last round accepts its colour whatever error in Y remains. The upper bound is tested
        // only on the accepted colour, so an early round may overshoot 100 and still recover.
        if (round == 4 || std::abs(fnj - y) < 0.002) {
            if (linear[0] > 100.01 || linear[1] > 100.01 || linear[2] > 100.01) return 0;
            return argbFromLinearRgb(linear);
        }
        // Y grows roughly with the square of J, so 2 * Y / J stands in for the derivative.
        j = j - (fnj - y) * j / (2.0 * fnj);
    }
    return 0;
}

// The n-th (0..11) corner of the polygon where the plane of luminance y cuts the RGB cube,
// or nothing when that edge of the cube does not reach the plane.
bool cubeEdgePoint(double y, int n, Vec3& out) {
    // Edges 0 to 3 run along red, 4 to 7 along green and 8 to 11 along blue, with the other two
    // channels fixed at 0 or 100. For y = 50, edge 4 (red and blue at 0) needs green 69.9 and is
    // hit, while edge 0 would need red 235 and misses. `out` is written even on a miss, so the
    // caller must look at the result first.
    const double first = n % 4 <= 1 ? 0.0 : 100.0;
    const double second = n % 2 == 0 ? 0.0 : 100.0;
    const double kr = kYFromLinearRgb[0];
    const double kg = kYFromLinearRgb[1];
    const double kb = kYFromLinearRgb[2];
    auto bounded = [](double x) { return 0.0 <= x && x <= 100.0; };
    if (n < 4) {
        const double r = (y - first * kg - second * kb) / kr;
        out = {r, first, second};
        return bounded(r);
    }
    if (n < 8) {
        const double g = (y - second * kr - first * kb) / kg;
        out = {second, g, first};
        return bounded(g);
    }
    const double b = (y - first * kr - second * kg) / kb;
    out = {first, second, b};
    return bounded(b);
}

// The edge of that polygon that holds the target hue.
void segmentHoldingHue(double y, double targetHue, Vec3& left, Vec3& right) {
    double leftHue = 0.0;
    double rightHue = 0.0;
    bool initialized = false;
    bool uncut = true;
    for (int n = 0; n < 12; ++n) {
        Vec3 mid;
        if (!cubeEdgePoint(y, n, mid)) continue;
        const double midHue = hueOfLinearRgb(mid);
        if (!initialized) {
            left = right = mid;
            leftHue = rightHue = midHue;
            initialized = true;
            continue;
        }
        // While both ends are the first corner the arc between them measures zero and no hue can
        // fall inside it, so `uncut` lets the second corner through. Later corners count only if
        // they lie within the arc still held.
        if (uncut || inCyclicOrder(leftHue, midHue, rightHue)) {
            uncut = false;
            // Keeps whichever part of the arc, going upwards from left to right, contains the
            // target.
            if (inCyclicOrder(leftHue, targetHue, midHue)) {
                right = mid;
                rightHue = midHue;
            } else {
                left = mid;
                leftHue = midHue;
            }
        }
    }
}

// The ends must differ on `axis`, or this divides by zero; mostChromaticAt() skips an axis on
// which they agree.
Vec3 pointOnSegment(const Vec3& source, double coordinate, const Vec3& target, int axis) {
    const double t = (coordinate - source[axis]) / (target[axis] - source[axis]);
    return {source[0] + (target[0] - source[0]) * t, source[1] + (target[1] - source[1]) * t,
            source[2] + (target[2] - source[2]) * t};
}

// The most colourful colour of that luminance and hue: on the surface of the RGB cube, found
// by bisecting the edge between the 8-bit steps of each channel.
Vec3 mostChromaticAt(double y, double targetHue) {
    Vec3 left{-1, -1, -1};
    Vec3 right{-1, -1, -1};
    segmentHoldingHue(y, targetHue, left, right);
    double leftHue = hueOfLinearRgb(left);
    const auto& planes = tables().criticalPlanes;
    // Each axis continues from the segment the previous one left, so the ends close in on the
    // target hue channel by channel.
    for (int axis = 0; axis < 3; ++axis) {
        if (left[axis] == right[axis]) continue;
        int lPlane = 0;
        int rPlane = 0;
        // Plane i stands at i + 0.5 on the 0..255 scale, hence the 0.5 taken off. Rounding down at
        // the low end and up at the high end makes the planes enclose the segment: channel values
        // 0 and 255 give -1 and 255.
        if (left[axis] < right[axis]) {
            lPlane = int(std::floor(delinearizedExact(left[axis]) - 0.5));
            rPlane = int(std::ceil(delinearizedExact(right[axis]) - 0.5));
        } else {
            lPlane = int(std::ceil(delinearizedExact(left[axis]) - 0.5));
            rPlane = int(std::floor(delinearizedExact(right[axis]) - 0.5));
        }
        // Eight halvings bring the widest span, 256 planes, down to 1. A midpoint taken while the
        // span exceeds 1 lies strictly between the ends, so it is a valid index even when they are
        // -1 and 255.
        for (int i = 0; i < 8 && std::abs(rPlane - lPlane) > 1; ++i) {
            const int mPlane = int(std::floor((lPlane + rPlane) / 2.0));
            const Vec3 mid = pointOnSegment(left, planes[std::clamp(mPlane, 0, 254)], right, axis);
            const double midHue = hueOfLinearRgb(mid);
            if (inCyclicOrder(leftHue, targetHue, midHue)) {
                right = mid;
                rPlane = mPlane;
            } else {
                left = mid;
                leftHue = midHue;
                lPlane = mPlane;
            }
        }
    }
    // The ends now lie within a step or so of each other in each channel, so their midpoint stands
    // for both.
    return {(left[0] + right[0]) / 2.0, (left[1] + right[1]) / 2.0, (left[2] + right[2]) / 2.0};
}

}  // namespace hct_detail

// Inverse of lstarFromY(): a cube above L* 8 and a straight line below, meeting at 8. L* 50 gives
// (66 / 116)^3 * 100, about 18.4.
double yFromLstar(double lstar) {
    if (lstar > 8.0) {
        const double root = (lstar + 16.0) / 116.0;
        return root * root * root * 100.0;
    }
    return lstar / (24389.0 / 27.0) * 100.0;
}

double lstarFromArgb(quint32 argb) {
    const hct_detail::Vec3 linear = hct_detail::linearRgbOf(argb);
    return hct_detail::lstarFromY(hct_detail::kYFromLinearRgb[0] * linear[0] +
                                  hct_detail::kYFromLinearRgb[1] * linear[1] +
                                  hct_detail::kYFromLinearRgb[2] * linear[2]);
}

Hct Hct::fromArgb(quint32 argb) {
    const hct_detail::ViewingConditions& vc = hct_detail::tables().vc;
    const hct_detail::Vec3 xyz =
        hct_detail::multiply(hct_detail::kXyzFromLinearRgb, hct_detail::linearRgbOf(argb));
    const hct_detail::Vec3 cones = hct_detail::multiply(hct_detail::kConesFromXyz, xyz);
    hct_detail::Vec3 adapted{};
    // The same scaling by rgbD and fl / 100 that the solver has built into its matrix.
    for (int i = 0; i < 3; ++i) adapted[i] = hct_detail::adapt(vc.rgbD[i] * cones[i] * vc.fl / 100.0);
    const double a = (11.0 * adapted[0] - 12.0 * adapted[1] + adapted[2]) / 11.0;
    const double b = (adapted[0] + adapted[1] - 2.0 * adapted[2]) / 9.0;
    const double u = (20.0 * adapted[0] + 20.0 * adapted[1] + 21.0 * adapted[2]) / 20.0;
    const double p2 = (40.0 * adapted[0] + 20.0 * adapted[1] + adapted[2]) / 20.0;
    // atan2 gives -180..180 degrees, while Hct promises 0 up to but not including 360.
    const double hue = hct_detail::sanitizeDegrees(std::atan2(b, a) * 180.0 / hct_detail::kPi);
    const double ac = p2 * vc.nbb;
    const double j = 100.0 * std::pow(ac / vc.aw, vc.c * vc.z);
    const double huePrime = hue < 20.14 ? hue + 360.0 : hue;
    const double eHue = 0.25 * (std::cos(huePrime * hct_detail::kPi / 180.0 + 2.0) + 3.8);
    const double p1 = 50000.0 / 13.0 * eHue * vc.nc * vc.ncb;
    // The 0.305 keeps the divisor positive for black, whose responses are all zero, so black ends
    // with chroma 0 instead of NaN.
    const double t = p1 * std::sqrt(a * a + b * b) / (u + 0.305);
    const double alpha = std::pow(t, 0.9) * std::pow(1.64 - std::pow(0.29, vc.n), 0.73);
    Hct result;
    result.hue = hue;
    result.chroma = alpha * std::sqrt(j / 100.0);
    // Tone comes from luminance and not from J, which is why toArgb() has to search for the J that
    // gives the wanted Y.
    result.tone = lstarFromArgb(argb);
    return result;
}

quint32 Hct::toArgb(double hue, double chroma, double tone) {
    // Without chroma, or at either end of the tone scale, hue has no effect and a grey is the
    // answer. This also keeps a Y of 0 away from the solver's divisions.
    if (chroma < 0.0001 || tone < 0.0001 || tone > 99.9999) return hct_detail::greyOfLstar(tone);
    const double hueRadians = hct_detail::sanitizeDegrees(hue) / 180.0 * hct_detail::kPi;
    const double y = yFromLstar(tone);
    // Zero can mean "not found" because every real result has an alpha byte of 0xFF, black
    // included.
    if (const quint32 exact = hct_detail::solveByJ(hueRadians, chroma, y); exact != 0) return exact;
    // Hue and tone are kept and only the chroma gives way.
    return hct_detail::argbFromLinearRgb(hct_detail::mostChromaticAt(y, hueRadians));
}

}  // namespace vk
