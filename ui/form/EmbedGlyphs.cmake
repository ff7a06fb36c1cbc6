# SPDX-License-Identifier: MIT
# Writes OUTPUT, a C++ file holding the bytes of each NAME.bmp of DIR as
# ordalo::glyph_data::NAME and NAME_size (an "@" in the name becomes "_": cross@2x is cross_2x),
# so that both hosts get the glyphs without resources. NAMES is separated by commas.
string(REPLACE "," ";" NAMES "${NAMES}")
file(WRITE ${OUTPUT}.tmp "// Generated from the glyph files by EmbedGlyphs.cmake.\n#include <cstddef>\n\nnamespace ordalo::glyph_data {\n")
foreach(name ${NAMES})
  file(READ ${DIR}/${name}.bmp hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REPLACE "@" "_" symbol "${name}")
  file(APPEND ${OUTPUT}.tmp "extern const unsigned char ${symbol}[] = {${bytes}};\n")
  file(APPEND ${OUTPUT}.tmp "extern const std::size_t ${symbol}_size = sizeof(${symbol});\n")
endforeach()
file(APPEND ${OUTPUT}.tmp "}  // namespace ordalo::glyph_data\n")
file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
