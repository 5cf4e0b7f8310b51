// SPDX-License-Identifier: GPL-3.0-or-later
// What the page itself says, in the game's fourteen languages: these show before the module runs (or when
// it cannot), so they live beside the page rather than in the game's tables.
var ValencePageTexts = (function () {
  'use strict';
  const texts = {
    English: { answer: 'Answer', turn: 'Turn your phone sideways', failed: 'Valence could not load. Check your connection and reload the page.' },
    French: { answer: 'Réponse', turn: 'Tournez votre téléphone à l’horizontale', failed: 'Valence n’a pas pu se charger. Vérifiez votre connexion et rechargez la page.' },
    Spanish: { answer: 'Respuesta', turn: 'Gira el teléfono en horizontal', failed: 'Valence no se ha podido cargar. Comprueba la conexión y vuelve a cargar la página.' },
    Portuguese: { answer: 'Resposta', turn: 'Rode o telemóvel na horizontal', failed: 'Não foi possível carregar o Valence. Verifique a ligação e recarregue a página.' },
    German: { answer: 'Antwort', turn: 'Drehen Sie Ihr Handy quer', failed: 'Valence konnte nicht geladen werden. Prüfen Sie die Verbindung und laden Sie die Seite neu.' },
    ChineseSimplified: { answer: '答案', turn: '请将手机横过来', failed: 'Valence 无法加载。请检查网络连接并重新加载页面。' },
    ChineseTraditional: { answer: '答案', turn: '請將手機橫過來', failed: 'Valence 無法載入。請檢查網路連線並重新載入頁面。' },
    Japanese: { answer: '答え', turn: 'スマートフォンを横向きにしてください', failed: 'Valence を読み込めませんでした。接続を確認して、ページを再読み込みしてください。' },
    Russian: { answer: 'Ответ', turn: 'Поверните телефон горизонтально', failed: 'Не удалось загрузить Valence. Проверьте подключение и перезагрузите страницу.' },
    Korean: { answer: '답', turn: '휴대전화를 가로로 돌려 주세요', failed: 'Valence를 불러오지 못했습니다. 연결을 확인하고 페이지를 새로 고치세요.' },
    Italian: { answer: 'Risposta', turn: 'Ruota il telefono in orizzontale', failed: 'Impossibile caricare Valence. Controlla la connessione e ricarica la pagina.' },
    Indonesian: { answer: 'Jawaban', turn: 'Putar ponsel Anda ke samping', failed: 'Valence tidak dapat dimuat. Periksa koneksi Anda dan muat ulang halaman.' },
    Arabic: { answer: 'الإجابة', turn: 'أدِر هاتفك أفقيًا', failed: 'تعذّر تحميل Valence. تحقّق من الاتصال ثم أعِد تحميل الصفحة.' },
  };
  texts.EnglishAmerican = texts.English;
  const tags = { English: 'en', EnglishAmerican: 'en-US', French: 'fr', Spanish: 'es', Portuguese: 'pt', German: 'de',
    ChineseSimplified: 'zh-Hans', ChineseTraditional: 'zh-Hant', Japanese: 'ja', Russian: 'ru', Korean: 'ko',
    Italian: 'it', Indonesian: 'id', Arabic: 'ar' };
  return {
    // The texts of a game language name; English for any other.
    of(language) { return texts[language] || texts.English; },
    // The BCP 47 tag and direction the page's own elements take in that language.
    tag(language) { return tags[language] || 'en'; },
    dir(language) { return language === 'Arabic' ? 'rtl' : 'ltr'; },
  };
})();
