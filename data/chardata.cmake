# The character database and word data, built from data/pingshui.txt,
# data/frequency.tsv, data/word_frequency.tsv and the Debian packages rime-data-terra-pinyin,
# rime-data-jyut6ping3, rime-data-cangjie5 and unicode-data (Unihan).
set(YUNBI_RIME_DIR /usr/share/rime-data CACHE PATH "Rime dictionaries (Debian rime-data-*)")
set(YUNBI_UNIHAN_DIR /usr/share/unicode CACHE PATH "Unihan files (Debian unicode-data)")
set(chardata_outputs ${YUNBI_APP_DIR}/YBCHAR.DAT ${YUNBI_APP_DIR}/YBWIDX.DAT ${YUNBI_APP_DIR}/YBWORD.DAT)
add_custom_command(
  OUTPUT ${chardata_outputs}
  COMMAND yb_databuilder
    --pingshui ${CMAKE_CURRENT_LIST_DIR}/pingshui.txt
    --frequency ${CMAKE_CURRENT_LIST_DIR}/frequency.tsv
    --word-frequency ${CMAKE_CURRENT_LIST_DIR}/word_frequency.tsv
    --rime ${YUNBI_RIME_DIR} --unihan ${YUNBI_UNIHAN_DIR} --out ${YUNBI_APP_DIR}
  DEPENDS yb_databuilder ${CMAKE_CURRENT_LIST_DIR}/pingshui.txt ${CMAKE_CURRENT_LIST_DIR}/frequency.tsv
    ${CMAKE_CURRENT_LIST_DIR}/word_frequency.tsv
    ${YUNBI_RIME_DIR}/terra_pinyin.dict.yaml ${YUNBI_RIME_DIR}/jyut6ping3.chars.dict.yaml
    ${YUNBI_RIME_DIR}/jyut6ping3.words.dict.yaml ${YUNBI_RIME_DIR}/cangjie5.dict.yaml
    ${YUNBI_RIME_DIR}/essay-cantonese.txt ${YUNBI_UNIHAN_DIR}/Unihan_Readings.txt.bz2
    ${YUNBI_UNIHAN_DIR}/Unihan_IRGSources.txt.bz2 ${YUNBI_UNIHAN_DIR}/Unihan_DictionaryLikeData.txt.bz2
  COMMENT "Building the character database and word data"
  VERBATIM)
add_custom_target(chardata ALL DEPENDS ${chardata_outputs})
