#pragma once
// Timing and printing shared by the benchmarks: our figure beside its baseline, same run.
#include <QElapsedTimer>
#include <cstdio>
#include <functional>

// One row of the table scripts/bench prints, on standard output (format in bench/README.md):
//   RESULT|figure|ours|baseline|ratio|goal
// aNosso and aBase carry their unit ("1.62 s", "45.30 us"); aRazao is ours / baseline; aMeta is the ratio
// aimed at ("<= 5x") or "-" when none was set. No field may hold a "|".
inline void Resultado(const char* aFigura, const char* aNosso, const char* aBase, double aRazao,
                      const char* aMeta = "-") {
  std::printf("RESULT|%s|%s|%s|%.2fx|%s\n", aFigura, aNosso, aBase, aRazao, aMeta);
  std::fflush(stdout);
}

// Microseconds per call of aTrabalho over aVezes calls, after one warm-up call.
inline double MicrosPorVez(int aVezes, const std::function<void()>& aTrabalho) {
  aTrabalho();
  QElapsedTimer t;
  t.start();
  for (int i = 0; i < aVezes; ++i) aTrabalho();
  return static_cast<double>(t.nsecsElapsed()) / 1000.0 / aVezes;
}

// Microseconds per call of ours and of the baseline, as a readable line and as a RESULT row.
inline void Mostrar(const char* aNome, double aNosso, const char* aBase, double aBaseline, const char* aMeta = "-") {
  const double razao = aBaseline > 0 ? aNosso / aBaseline : 0.0;
  std::printf("%-44s %10.2f us   | %-36s %10.2f us   (x%.1f)\n", aNome, aNosso, aBase, aBaseline, razao);
  char nosso[32], base[80];
  std::snprintf(nosso, sizeof nosso, "%.2f us", aNosso);
  std::snprintf(base, sizeof base, "%.2f us (%s)", aBaseline, aBase);
  Resultado(aNome, nosso, base, razao, aMeta);
}
