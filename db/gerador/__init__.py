"""Generators of the store database scripts, the demo store data and the demo platform catalogue.

Standard library only. Run db/gerar.py (schema + demo data) and tools/platform-sim/fixtures/gerar_demo.py
(platform catalogue); both have --verificar to check that the committed output is up to date.
"""
