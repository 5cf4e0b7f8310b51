# SPDX-License-Identifier: GPL-3.0-or-later
# Writes OUT_C: ICU's data package cut down to the line-breaking rules the game's languages use, as the C
# array ICU finds its linked-in data by (icudt<major>_dat). The rules come from ICU's own prebuilt data
# (DAT), so the page breaks lines exactly as the desktop's ICU of the same version does.
# -DICUPKG= -DGENCCODE= -DDAT=<icu>/source/data/in/icudt72l.dat -DOUT_C=<dir>/icudt72_dat.c -DITEMS="a;b"
get_filename_component(out_dir ${OUT_C} DIRECTORY)
get_filename_component(symbol ${OUT_C} NAME_WE)  # icudt72_dat
string(REGEX REPLACE "_dat$" "" stem ${symbol})
get_filename_component(package ${DAT} NAME_WE)   # icudt72l: the prefix of every item's name
set(work ${out_dir}/icu_line_data)
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work}/items)
string(REPLACE "|" "\n" list "${ITEMS}")
file(WRITE ${work}/items.txt "${list}\n")
execute_process(COMMAND ${ICUPKG} -x ${work}/items.txt -d ${work}/items ${DAT} COMMAND_ERROR_IS_FATAL ANY)
# The locales' tables also name the loose and normal rules and the dictionaries, which the game never
# asks for: they stay out.
execute_process(COMMAND ${ICUPKG} -tl --ignore-deps -s ${work}/items -a ${work}/items.txt new ${work}/${package}.dat
  OUTPUT_QUIET ERROR_QUIET COMMAND_ERROR_IS_FATAL ANY)
# genccode names the array after the file.
file(COPY_FILE ${work}/${package}.dat ${work}/${stem}.dat)
execute_process(COMMAND ${GENCCODE} -q -d ${out_dir} ${work}/${stem}.dat COMMAND_ERROR_IS_FATAL ANY)
