#pragma once
// Timing and printing shared by the micro-benchmarks: our figure beside its baseline, same run.
#include <QElapsedTimer>
#include <cstdio>
#include <functional>

// Microseconds per call of aTrabalho over aVezes calls, after one warm-up call.
inline double MicrosPorVez(int aVezes, const std::function<void()>& aTrabalho) {
  aTrabalho();
  QElapsedTimer t;
  t.start();
  for (int i = 0; i < aVezes; ++i) aTrabalho();
  return static_cast<double>(t.nsecsElapsed()) / 1000.0 / aVezes;
}

inline void Mostrar(const char* aNome, double aNosso, const char* aBase, double aBaseline) {
  std::printf("%-44s %10.2f us   | %-36s %10.2f us   (x%.1f)\n", aNome, aNosso, aBase, aBaseline,
              aBaseline > 0 ? aNosso / aBaseline : 0.0);
}
