# SPDX-License-Identifier: MIT
# The Debian package: `cpack -G DEB` in the build directory.
#
# The copyright file and the changelog belong to the package only: they are installed by the
# component DebianPackage, which a plain `cmake --install` leaves out. The manual page is
# installed by both, once (the package takes the plain install's files and its own).

set(SKFILTER_DEBIAN_DIR ${PROJECT_SOURCE_DIR}/packaging/debian)

file(STRINGS ${SKFILTER_DEBIAN_DIR}/changelog SKFILTER_CHANGELOG_HEAD LIMIT_COUNT 1)
if(NOT SKFILTER_CHANGELOG_HEAD MATCHES "^skfilter \\(${PROJECT_VERSION}\\) ")
    message(WARNING "packaging/debian/changelog does not start with version ${PROJECT_VERSION}")
endif()

find_program(SKFILTER_GZIP gzip)
set(SKFILTER_PACKAGE_DOCS ${CMAKE_BINARY_DIR}/debian-package)
if(SKFILTER_GZIP)
    # -n: no name and time stamp in the archive, so that the package is reproducible.
    foreach(source changelog skfilter.1)
        add_custom_command(OUTPUT ${SKFILTER_PACKAGE_DOCS}/${source}.gz
            COMMAND ${CMAKE_COMMAND} -E make_directory ${SKFILTER_PACKAGE_DOCS}
            COMMAND ${SKFILTER_GZIP} -9n -c ${SKFILTER_DEBIAN_DIR}/${source}
                > ${SKFILTER_PACKAGE_DOCS}/${source}.gz
            DEPENDS ${SKFILTER_DEBIAN_DIR}/${source}
            VERBATIM)
    endforeach()
    add_custom_target(skfilter_package_docs ALL
        DEPENDS ${SKFILTER_PACKAGE_DOCS}/changelog.gz ${SKFILTER_PACKAGE_DOCS}/skfilter.1.gz)
    install(FILES ${SKFILTER_DEBIAN_DIR}/copyright ${SKFILTER_PACKAGE_DOCS}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT DebianPackage EXCLUDE_FROM_ALL)
    install(FILES ${SKFILTER_PACKAGE_DOCS}/skfilter.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
    install(FILES ${SKFILTER_DEBIAN_DIR}/skfilter.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME skfilter)
set(CPACK_PACKAGE_VENDOR "The skfilter developers")
set(CPACK_PACKAGE_CONTACT "The skfilter developers <skfilter@users.noreply.github.com>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_HOMEPAGE_URL https://github.com/skfilter/skfilter)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "design and verification of a Sallen-Key low-pass filter")
# Lines of at most 79 characters with the leading blank of the control file.
set(CPACK_PACKAGE_DESCRIPTION
    "skfilter designs and verifies the second-order active low-pass filter with
positive feedback and unity gain: the equal-resistor Sallen-Key stage with the
operational amplifier as a voltage follower. From the damping factor, the
cut-off frequency and R it computes the two capacitors; for given components
and an operational amplifier with finite open-loop gain and crossover
frequency it shows the modulus and the phase of the response, and plots both
over one to six decades with a read-out under the mouse pointer.
The analyses: a tolerance analysis (Monte Carlo runs, worst-case corners,
sensitivities, yield and histograms), the step response and the group delay
with their figures, and the stage as a SPICE netlist for ngspice. Designs are
kept in .skf files, and a command line without a display runs every analysis
for scripts. The user interface is in Italian.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Everything a plain install brings, and the package's own documents.
set(CPACK_INSTALL_CMAKE_PROJECTS
    "${CMAKE_BINARY_DIR};${PROJECT_NAME};ALL;/"
    "${CMAKE_BINARY_DIR};${PROJECT_NAME};DebianPackage;/")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The faces the layouts are measured in (Liberation Sans, with DejaVu Sans as fallback), and
# Qt's Italian texts for its own dialogs and menus.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")

include(CPack)
