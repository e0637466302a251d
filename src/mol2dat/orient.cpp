// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The principal axes are the eigenvectors of the positions' 3×3 covariance;
// a few sweeps of Jacobi rotations find them to the last bit. (One small
// symmetric matrix does not justify a linear-algebra library in the build.)
#include "mol2dat/orient.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace sphera::mol2dat {
namespace {

using Vector = std::array<double, 3>;
using Matrix = std::array<Vector, 3>;  // rows

// Far more than a 3×3 matrix needs: each sweep squares the off-diagonal
// error once it is small.
constexpr int kMaxSweeps = 50;

// Diagonalises `a` in place; the columns of the result are its eigenvectors.
Matrix jacobiEigenvectors(Matrix& a) {
  Matrix v{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  for (int sweep = 0; sweep < kMaxSweeps; ++sweep) {
    const double off = std::fabs(a[0][1]) + std::fabs(a[0][2]) + std::fabs(a[1][2]);
    if (off == 0.0) break;
    for (int p = 0; p < 2; ++p) {
      for (int q = p + 1; q < 3; ++q) {
        if (a[p][q] == 0.0) continue;
        const double theta = (a[q][q] - a[p][p]) / (2.0 * a[p][q]);
        const double t = std::copysign(1.0, theta) / (std::fabs(theta) + std::hypot(theta, 1.0));
        const double c = 1.0 / std::hypot(t, 1.0);
        const double s = t * c;
        for (int k = 0; k < 3; ++k) {  // a = a * R
          const double akp = a[k][p];
          const double akq = a[k][q];
          a[k][p] = c * akp - s * akq;
          a[k][q] = s * akp + c * akq;
        }
        for (int k = 0; k < 3; ++k) {  // a = Rᵀ * a
          const double apk = a[p][k];
          const double aqk = a[q][k];
          a[p][k] = c * apk - s * aqk;
          a[q][k] = s * apk + c * aqk;
        }
        for (int k = 0; k < 3; ++k) {
          const double vkp = v[k][p];
          const double vkq = v[k][q];
          v[k][p] = c * vkp - s * vkq;
          v[k][q] = s * vkp + c * vkq;
        }
      }
    }
  }
  return v;
}

double dot(const Vector& a, const Vector& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

Vector cross(const Vector& a, const Vector& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

}  // namespace

void orientToPrincipalAxes(std::vector<SourceAtom>& atoms) {
  if (atoms.empty()) return;
  Vector centre{0, 0, 0};
  for (const SourceAtom& atom : atoms) {
    centre[0] += atom.x;
    centre[1] += atom.y;
    centre[2] += atom.z;
  }
  for (double& c : centre) c /= static_cast<double>(atoms.size());

  Matrix spread{};
  for (const SourceAtom& atom : atoms) {
    const Vector d{atom.x - centre[0], atom.y - centre[1], atom.z - centre[2]};
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) spread[i][j] += d[i] * d[j];
    }
  }
  Matrix diagonal = spread;
  const Matrix vectors = jacobiEigenvectors(diagonal);

  // Largest spread first; equal spreads keep the input's axis order.
  std::array<int, 3> order{0, 1, 2};
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return diagonal[a][a] > diagonal[b][b]; });
  std::array<Vector, 3> axes{};
  for (int k = 0; k < 3; ++k) {
    for (int i = 0; i < 3; ++i) axes[k][i] = vectors[i][order[k]];
  }
  // An eigenvector's sign is arbitrary: point the two longer axes where the
  // atoms' cubed offsets sum positive (the heavier tail), or failing that
  // where the axis leans to the input's positive side.
  // A skew lost in rounding counts as none.
  for (int k = 0; k < 2; ++k) {
    double skew = 0;
    double size = 0;
    for (const SourceAtom& atom : atoms) {
      const double t = dot(axes[k], {atom.x - centre[0], atom.y - centre[1], atom.z - centre[2]});
      skew += t * t * t;
      size += std::fabs(t * t * t);
    }
    if (std::fabs(skew) <= 1e-9 * size) skew = 0;
    const double lean = axes[k][0] + axes[k][1] + axes[k][2];
    if (skew < 0 || (skew == 0 && lean < 0)) {
      for (double& c : axes[k]) c = -c;
    }
  }
  // The depth axis completes a right-handed set (z, x, y in that order of
  // spread): x = axes[1], y = axes[2], z = axes[0] with x × y = z.
  axes[2] = cross(axes[0], axes[1]);

  for (SourceAtom& atom : atoms) {
    const Vector d{atom.x - centre[0], atom.y - centre[1], atom.z - centre[2]};
    atom.x = dot(axes[1], d);
    atom.y = dot(axes[2], d);
    atom.z = dot(axes[0], d);
  }
}

}  // namespace sphera::mol2dat
