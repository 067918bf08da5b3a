# The ten languages, one row each, in the order that setup's language dialog lists them. The
# build reads the rows here; the places that keep a list of their own are checked against
# them when the build is configured (pyrn_check_language_lists, below).
#
#   code       the viewer's texts (strings/<code>.txt) and language library
#              (kwel_pyrnLanguageResource<code>.so), the package's change list
#              (installer/languages/<code>.txt)
#   lcid       the package's ProductLanguage under the language's transform, which selects the
#              library it installs, and the "Language" value that setup reads back
#   codepage   the code page of the transform's texts
#   langid     setup's and msiexec's own strings (setup/strings/<langid>.txt,
#              msiexec/strings/<langid>.txt)
#   transform  setup's resource of the language's transform; 0: the package as it is
#   normal, highlighted: setup's pictures of the language's name (setup/bitmaps/<id>.bmp)
set(PYRN_LANGUAGE_ROWS
    # code lcid codepage langid transform normal highlighted
    JP 1041 932 1041 134 2157 2161
    EN 1033 1252 1033 0 2158 2162
    FR 1036 1252 1036 136 2159 2163
    ES 1034 1252 3082 137 2160 2164
    DE 1031 1252 1031 135 2181 2186
    KO 1042 949 1042 2193 2182 2187
    TH 1054 874 1054 2194 2183 2189
    SC 2052 936 2052 2168 2166 2167
    TC 1028 950 1028 2195 2184 2190
    RU 1049 1251 1049 2196 2185 2191)

# The columns as lists in row order: PYRN_LANGUAGES (the codes), PYRN_LANGUAGE_LCIDS, ...; and
# PYRN_LANGUAGE_TRANSFORMS, the rows with a transform as "code;lcid;codepage;resource" groups.
set(PYRN_LANGUAGES)
set(PYRN_LANGUAGE_LCIDS)
set(PYRN_LANGUAGE_IDS)
set(PYRN_LANGUAGE_BITMAPS)
set(PYRN_LANGUAGE_TRANSFORMS)
set(_rows ${PYRN_LANGUAGE_ROWS})
while(_rows)
    list(POP_FRONT _rows _code _lcid _codepage _langid _transform _normal _highlighted)
    list(APPEND PYRN_LANGUAGES ${_code})
    list(APPEND PYRN_LANGUAGE_LCIDS ${_lcid})
    list(APPEND PYRN_LANGUAGE_IDS ${_langid})
    list(APPEND PYRN_LANGUAGE_BITMAPS ${_normal} ${_highlighted})
    if(NOT _transform EQUAL 0)
        list(APPEND PYRN_LANGUAGE_TRANSFORMS ${_code} ${_lcid} ${_codepage} ${_transform})
    endif()
endwhile()

# Adds to `problems` in the caller's caller a line for `where` when the lists `found` and
# `expected` differ: what is missing, what is there without a row, or (ORDERED) the order.
macro(pyrn_report_languages where found expected ordered)
    set(_missing ${expected})
    set(_extra ${found})
    if(_extra)
        list(REMOVE_ITEM _missing ${found})
    endif()
    if(NOT "${expected}" STREQUAL "")
        list(REMOVE_ITEM _extra ${expected})
    endif()
    set(_line)
    if(_missing)
        string(REPLACE ";" " " _missing "${_missing}")
        string(APPEND _line " lacks ${_missing};")
    endif()
    if(_extra)
        string(REPLACE ";" " " _extra "${_extra}")
        string(APPEND _line " has ${_extra} without a row;")
    endif()
    set(_ordered ${ordered})
    if(NOT _line AND _ordered AND NOT "${found}" STREQUAL "${expected}")
        set(_line " not in the rows' order;")
    endif()
    if(_line)
        string(REGEX REPLACE ";$" "" _line "${_line}")
        set(problems "${problems}\n  ${where}:${_line}" PARENT_SCOPE)
    endif()
endmacro()

# Adds to `problems` a line when the values that `regex` finds in `file` differ from
# `EXPECTED`, in order when ORDERED. A value is VALUE ("\\1" unless given) made of one match;
# BLOCK, when given, narrows the search to its first match.
function(pyrn_expect_languages file regex)
    cmake_parse_arguments(PARSE_ARGV 2 arg "ORDERED" "BLOCK;VALUE" "EXPECTED")
    if(NOT arg_VALUE)
        set(arg_VALUE "\\1")
    endif()
    if(NOT EXISTS ${PROJECT_SOURCE_DIR}/${file})
        set(problems "${problems}\n  ${file}: missing" PARENT_SCOPE)
        return()
    endif()
    file(READ ${PROJECT_SOURCE_DIR}/${file} text)
    # A change to the file checks it again at the next build.
    set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
                 ${PROJECT_SOURCE_DIR}/${file})
    if(arg_BLOCK)
        string(REGEX MATCH "${arg_BLOCK}" text "${text}")
    endif()
    string(REGEX MATCHALL "${regex}" matches "${text}")
    set(found)
    foreach(match ${matches})
        string(REGEX REPLACE "${regex}" "${arg_VALUE}" value "${match}")
        list(APPEND found ${value})
    endforeach()
    pyrn_report_languages(${file} "${found}" "${arg_EXPECTED}" ${arg_ORDERED})
endfunction()

# Adds to `problems` a line when the files that `pattern` matches, with "<value>" standing for
# any name, are not exactly those of the values in `EXPECTED`.
function(pyrn_expect_language_files pattern)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "EXPECTED")
    string(REPLACE "<value>" "*" glob ${pattern})
    file(GLOB found CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/${glob})
    set(expected)
    foreach(value ${arg_EXPECTED})
        string(REPLACE "<value>" ${value} name ${pattern})
        list(APPEND expected ${name})
    endforeach()
    pyrn_report_languages(${pattern} "${found}" "${expected}" FALSE)
endfunction()

# Fails the configure when a place that keeps its own list of the languages differs from the
# rows above.
function(pyrn_check_language_lists)
    set(problems)
    set(codes ${PYRN_LANGUAGES})
    set(pairs)      # code=lcid
    set(setup_rows) # LANGID/LCID/transform/normal/highlighted, as setup's table writes them
    set(rows ${PYRN_LANGUAGE_ROWS})
    while(rows)
        list(POP_FRONT rows code lcid codepage langid transform normal highlighted)
        list(APPEND pairs "${code}=${lcid}")
        math(EXPR hex "${langid}" OUTPUT_FORMAT HEXADECIMAL)
        string(SUBSTRING ${hex} 2 -1 hex)
        string(TOUPPER "000${hex}" hex)
        string(LENGTH ${hex} digits)
        math(EXPR start "${digits} - 4")
        string(SUBSTRING ${hex} ${start} 4 hex)
        if(transform EQUAL 0)
            set(transform kNoTransform)
        endif()
        list(APPEND setup_rows "${hex}/${lcid}/${transform}/${normal}/${highlighted}")
    endwhile()
    set(transformed)
    set(transform_rows) # code/lcid/codepage/resource
    set(rows ${PYRN_LANGUAGE_TRANSFORMS})
    while(rows)
        list(POP_FRONT rows code lcid codepage resource)
        list(APPEND transformed ${code})
        list(APPEND transform_rows "${code}/${lcid}/${codepage}/${resource}")
        if(EXISTS ${PROJECT_SOURCE_DIR}/resources/installer/languages/${code}.txt)
            pyrn_expect_languages(resources/installer/languages/${code}.txt
                                  "Property\\.Value\\[ProductLanguage\\] = ([0-9]+)"
                                  EXPECTED ${lcid})
        endif()
    endwhile()

    # The files of each language.
    pyrn_expect_language_files(resources/strings/<value>.txt EXPECTED ${codes})
    pyrn_expect_language_files(resources/installer/languages/<value>.txt EXPECTED ${transformed})
    pyrn_expect_language_files(resources/setup/strings/<value>.txt EXPECTED ${PYRN_LANGUAGE_IDS})
    pyrn_expect_language_files(resources/msiexec/strings/<value>.txt EXPECTED ${PYRN_LANGUAGE_IDS})
    pyrn_expect_language_files(resources/setup/bitmaps/<value>.bmp
                               EXPECTED ${PYRN_LANGUAGE_BITMAPS})

    # The package: a component per language library, installed under its language's LCID.
    pyrn_expect_languages(resources/installer/PYRN.wxs
                          "Name=\"kwel_pyrnLanguageResource([A-Z]+)\\.so\"" EXPECTED ${codes})
    pyrn_expect_languages(resources/installer/PYRN.wxs "<ComponentRef Id=\"Language([A-Z]+)\"/>"
                          EXPECTED ${codes})
    pyrn_expect_languages(resources/installer/Corrections.sql
                          "'ProductLanguage = ([0-9]+)' WHERE Component = 'Language([A-Z]+)'"
                          VALUE "\\2=\\1" EXPECTED ${pairs})

    # Setup's table in the dialog's order, and the program that draws its pictures.
    pyrn_expect_languages(setup/LanguageTable.h
        "{\"[^\"]+\", [0-9]+, 0x([0-9A-F]+), \"([0-9]+)\", ([0-9A-Za-z]+), ([0-9]+), ([0-9]+)}"
        VALUE "\\1/\\2/\\3/\\4/\\5" ORDERED EXPECTED ${setup_rows})
    pyrn_expect_languages(tools/setup-bitmaps/LanguageBitmaps.cpp
                          "{\"[^\"]+\", \"[^\"]+\", ([0-9]+), ([0-9]+)}" VALUE "\\1;\\2" ORDERED
                          EXPECTED ${PYRN_LANGUAGE_BITMAPS})

    # The locale of Qt's own texts in the viewer (an unknown code gets the built-in set's), and
    # the languages that scripts/run offers.
    pyrn_expect_languages(viewer/common/QtStandardTexts.cpp "{\"([A-Z]+)\", QLocale::"
                          EXPECTED ${codes})
    pyrn_expect_languages(scripts/run "([A-Z][A-Z])" BLOCK "\nlanguages=\\([A-Z ]*\\)"
                          EXPECTED ${codes})

    # Tests that go through every language.
    pyrn_expect_languages(tests/viewer/ResourceSetsTest.cpp "\"([A-Z][A-Z])\""
                          BLOCK "kSets = {[^}]*}" EXPECTED ${codes})
    pyrn_expect_languages(tests/viewer/ResourceSetsTest.cpp "LanguageSample{\"([A-Z]+)\""
                          EXPECTED ${codes})
    pyrn_expect_languages(tests/viewer/ViewerTestSupport.h "\"([A-Z][A-Z])\""
                          BLOCK "kLanguageSets\\[\\] = {[^}]*}" EXPECTED ${codes})
    pyrn_expect_languages(tests/installer/PackagePayloadTest.cpp "\"([A-Z][A-Z])\""
                          BLOCK "language : {[^}]*}" EXPECTED ${codes})
    pyrn_expect_languages(tests/installer/PackageTablesTest.cpp "{\"([A-Z][A-Z])\", \"([0-9]+)\"}"
                          VALUE "\\1=\\2" EXPECTED ${pairs})
    pyrn_expect_languages(tests/installer/InstallerFixtures.h
                          "{\"([A-Z]+)\", ([0-9]+), ([0-9]+), ([0-9]+)}"
                          VALUE "\\1/\\2/\\3/\\4" EXPECTED ${transform_rows})
    if(problems)
        message(FATAL_ERROR "These places list other languages than resources/Languages.cmake "
                            "(resources/README.md names every step of a new language):${problems}")
    endif()
endfunction()
