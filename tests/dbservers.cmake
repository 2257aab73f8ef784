# The "dbservers" fixture: private PostgreSQL, MariaDB and Firebird servers on loopback, started once
# before the suites that need them and stopped after them. Connection details land in
# ${CMAKE_BINARY_DIR}/dbservers/dbservers.env, which tests/support/Teste.Bancos reads.
set(ZELPO_DBSERVERS_DIR "${CMAKE_BINARY_DIR}/dbservers")

add_test(NAME dbservers.start COMMAND bash "${PROJECT_SOURCE_DIR}/scripts/dbservers" start "${ZELPO_DBSERVERS_DIR}")
set_tests_properties(dbservers.start PROPERTIES FIXTURES_SETUP dbservers TIMEOUT 300 RESOURCE_LOCK dbservers)

add_test(NAME dbservers.stop COMMAND bash "${PROJECT_SOURCE_DIR}/scripts/dbservers" stop "${ZELPO_DBSERVERS_DIR}")
set_tests_properties(dbservers.stop PROPERTIES FIXTURES_CLEANUP dbservers TIMEOUT 120 RESOURCE_LOCK dbservers)
