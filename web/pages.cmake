# The site's pages, made at build time: the front page, a page per program from
# site/program.html.in, and the files every page shares: the style and the page's scripts
# (platform/display/web/page/).
set(PAGE_trajectory_TITLE "Trajectory")
set(PAGE_trajectory_BLURB "Launch a projectile: set angle, velocity and gravity, watch its flight and read its table.")
set(PAGE_terrain_TITLE "Terrain")
set(PAGE_terrain_BLURB "A random landscape: blocks of random height smoothed into hills, drawn as slanted lines coloured by height.")
set(PAGE_nbody_TITLE "N-body")
set(PAGE_nbody_BLURB "Bodies pulling on one another under gravity, read from a scenario file, leaving trails.")
set(PAGE_ellipse_TITLE "Ellipse")
set(PAGE_ellipse_BLURB "An ellipse traced point by point, a red dot racing along it.")
set(PAGE_scenario_TITLE "Scenario")
set(PAGE_scenario_BLURB "Write a scenario file for N-body by answering a few questions.")


web_page_scripts(${SITE})
configure_file(${SITE_SOURCES}/suite.css ${SITE}/suite.css COPYONLY)

# The front page: each program's picture (the README's, or the site's own for a program the
# README shows none of) and its line; the picture is the link's too, so its name is the link's
# text alone (alt="").
set(INDEX_ENTRIES "")
foreach(program ${WEB_PROGRAMS})
  set(picture ${PROJECT_SOURCE_DIR}/docs/${program}.png)
  if(NOT EXISTS ${picture})
    set(picture ${SITE_SOURCES}/images/${program}.png)
  endif()
  set(image "")
  if(EXISTS ${picture})
    configure_file(${picture} ${SITE}/images/${program}.png COPYONLY)
    set(image "<img src=\"images/${program}.png\" alt=\"\" width=\"320\" height=\"240\">")
  endif()
  string(APPEND INDEX_ENTRIES
    "    <li><a href=\"${program}.html\">${image}<span class=\"name\">${PAGE_${program}_TITLE}</span></a> "
    "${PAGE_${program}_BLURB}</li>\n")
endforeach()
configure_file(${SITE_SOURCES}/index.html.in ${SITE}/index.html @ONLY)

# A page per program, its picture as the page's icon (else the suite's: trajectory's).
foreach(program ${WEB_PROGRAMS})
  set(PROGRAM ${program})
  set(TITLE ${PAGE_${program}_TITLE})
  set(BLURB ${PAGE_${program}_BLURB})
  set(icon trajectory)
  if(EXISTS ${SITE}/images/${program}.png)
    set(icon ${program})
  endif()
  set(ICON_LINK "<link rel=\"icon\" href=\"images/${icon}.png\">")
  set(PROGRAM_SIMD false)
  if(program IN_LIST WEB_SIMD_PROGRAMS)
    set(PROGRAM_SIMD true)
  endif()
  configure_file(${SITE_SOURCES}/program.html.in ${SITE}/${program}.html @ONLY)
endforeach()
