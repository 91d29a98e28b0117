// The page's own cases in headless Chromium, beyond the actions every platform shares: the
// form as designed read back from the DOM, the accessibility tree, the boxes as modal
// dialogs, what entries accept by every way text arrives, the separator of the browser's
// language, the end of the program, the offline reload, the page's safety, 200% zoom and a
// dark colour scheme. Run with `node --test`; EC_SITE names the site (build-web/site) and
// EC_DESIGN the designed controls (build-web/tests/web/design.json).
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const test = require('node:test');
const { Site } = require('../../scripts/web/session.js');

const TITLE = 'Элементный состав';
const ELEMENTS = [['C', 'Углерод'], ['H', 'Водород'], ['O', 'Кислород'], ['N', 'Азот'], ['S', 'Сера']];

// The designed controls of tests/actions/design.h, which the build writes as JSON (EC_DESIGN):
// name, left, top, width, height, CSS font size and weight; AutoSize boxes at least as wide.
const DESIGN = JSON.parse(fs.readFileSync(process.env.EC_DESIGN
  || path.join(__dirname, '../../build-web/tests/web/design.json'), 'utf8'));
const CONTROLS = DESIGN.map((control) => [control.name, control.left, control.top, control.width,
  control.height, -control.fontHeight, control.bold ? 700 : 400]);
// Row by row, each from the left: the letters and entries, the fractions, the molar mass, the
// buttons.
const READING_ORDER = [
  'StaticText1', 'Edit1', 'StaticText2', 'Edit2', 'StaticText3', 'Edit3', 'StaticText4', 'Edit4', 'StaticText5', 'Edit5',
  'Label2', 'Label3', 'Label4', 'Label5', 'Label6', 'StaticText6', 'Label1', 'Button2', 'Button3', 'Button1',
];
const AUTO_SIZE = new Set(DESIGN.filter((control) => control.autoSize).map((control) => control.name));

async function enter(user, entry, text) {
  await user.click(`#${entry}`);
  await user.key('Control+a');
  await user.type(text);
}

const value = (user, entry) => user.evaluate(`document.getElementById(${JSON.stringify(entry)}).value`);

test('the page', async (t) => {
  const site = await Site.start();
  t.after(() => site.stop());
  // Each case on a page of its own; the browser's end closes them all.
  const fresh = (options) => site.open(options);

  await t.test('the form as designed: place, size, caption, fonts, whole lines only', async () => {
    const user = await fresh({ width: 800, height: 600 });
    const form = await user.evaluate(`(() => {
      const box = document.querySelector('.form').getBoundingClientRect();
      const client = document.querySelector('.client').getBoundingClientRect();
      return { box: [box.x, box.y, box.width, box.height], client: [client.width, client.height],
               caption: document.querySelector('.form .caption').textContent, title: document.title,
               webFont: [...document.fonts].some((face) => face.family.replace(/"/g, '') === 'Tahoma' && face.status === 'loaded') };
    })()`);
    assert.deepEqual(form.box.slice(2), [500, 220], 'outer size');
    assert.deepEqual(form.client, [484, 181], 'client area');
    assert.equal(form.box[0], (800 - 500) / 2, 'centred across');
    assert.equal(form.box[1], (600 - 220) / 2, 'centred down');
    assert.equal(form.caption, TITLE);
    assert.equal(form.title, TITLE);
    assert.ok(form.webFont, 'the Tahoma-metric web font loaded');
    const placed = await user.evaluate(`[...document.querySelectorAll('.surface > [data-control]')].map((node) => {
      const style = getComputedStyle(node);
      return [node.id, node.offsetLeft, node.offsetTop, node.offsetWidth, node.offsetHeight,
              parseFloat(style.fontSize), Number(style.fontWeight), style.fontFamily];
    })`);
    assert.deepEqual(placed.map((row) => row[0]), READING_ORDER, 'in the document as a reader meets them');
    for (const [name, left, top, width, height, size, weight] of CONTROLS) {
      const [, x, y, w, h, fontSize, fontWeight, family] = placed.find((row) => row[0] === name);
      assert.deepEqual([x, y, h, fontSize, fontWeight], [left, top, height, size, weight], name);
      if (AUTO_SIZE.has(name)) assert.ok(w >= width, `${name} at least ${width} wide: ${w}`);
      else assert.equal(w, width, `${name} width`);
      assert.match(family, /^"?Tahoma"?,/, `${name} font`);
    }
    const lines = await user.evaluate(`(() => {
      const text = document.querySelector('#StaticText6 .caption-text');
      return { shown: text.getBoundingClientRect().height, line: text.scrollHeight / 2, caption: text.textContent };
    })()`);
    assert.equal(lines.caption, 'Молярная масса соединения');
    assert.ok(Math.abs(lines.shown - lines.line) < 1, `StaticText6 shows its first line only: ${JSON.stringify(lines)}`);
    assert.deepEqual(user.problems, []);
  });

  await t.test('before the program arrives: the form painted from the page, inert, then taken over unchanged', async () => {
    const user = await fresh();
    await user.page.send('Network.enable');
    await user.page.send('Network.setBlockedURLs', { urls: ['*/elemental-composition.js'] });
    await user.page.navigate(site.url);
    const painted = async () => {
      await user.evaluate('document.fonts.ready.then(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))))');
      return user.screenshot();
    };
    const before = await painted();
    assert.equal(await user.evaluate("typeof Page"), 'undefined', 'the program held back');
    assert.equal(await user.evaluate("document.querySelector('.form').inert"), true, 'inert');
    const placed = await user.evaluate(`[...document.querySelectorAll('.surface > [data-control]')].map((node) => node.id)`);
    assert.deepEqual(placed, READING_ORDER, 'every control there');
    // Trusted input, without waiting for a program that is not there.
    const entry = await user.box('#Edit1');
    for (const type of ['mousePressed', 'mouseReleased']) {
      await user.page.send('Input.dispatchMouseEvent', { type, x: entry.x + 10, y: entry.y + 10, button: 'left', clickCount: 1 });
    }
    await user.page.send('Input.insertText', { text: '5' });
    assert.equal(await user.evaluate('document.activeElement === document.body && Edit1.value'), '0', 'no control takes input');

    await user.page.send('Network.setBlockedURLs', { urls: [] });
    await user.load();
    await user.evaluate('document.activeElement.blur()');
    assert.equal(await user.evaluate("document.querySelector('.form').inert"), false, 'the program took it over');
    assert.ok((await painted()).equals(before), 'the same picture once the program runs, its focus aside');

    // Without its code the program cannot start: the page says so, and leaves no dead form.
    await user.page.send('Network.setBlockedURLs', { urls: ['*/elemental-composition.wasm'] });
    await user.page.navigate(`${site.url}?blocked`);
    await user.evaluate("new Promise((resolve) => { const check = () => (document.getElementById('failure').hidden ? setTimeout(check, 10) : resolve()); check(); })");
    assert.equal(await user.evaluate("document.querySelector('.form')"), null, 'the painted form gone');
  });

  await t.test('the accessibility tree: names and descriptions as on the desktop', async () => {
    const user = await fresh();
    await user.page.send('Accessibility.enable');
    // A label is read by its text, the text of what it holds.
    const tree = async () => {
      const { nodes } = await user.page.send('Accessibility.getFullAXTree');
      const byId = new Map(nodes.map((node) => [node.nodeId, node]));
      const textOf = (node) => (node.role && node.role.value === 'StaticText' ? node.name.value
        : (node.childIds || []).map((id) => textOf(byId.get(id))).join(''));
      return nodes.filter((node) => !node.ignored)
        .map((node) => ({ role: node.role && node.role.value, name: node.name ? node.name.value : '',
                          text: textOf(node), description: node.description ? node.description.value : '' }));
    };
    // No name given where none is allowed (axe: aria-prohibited-attr).
    assert.equal(await user.evaluate("document.querySelectorAll('label[aria-label]').length"), 0);
    let nodes = await tree();
    const entries = nodes.filter((node) => node.role === 'textbox');
    assert.deepEqual(entries.map((node) => [node.name, node.description]),
                     ELEMENTS.map(([symbol, name]) => [symbol, `${name}: число атомов`]));
    for (const [symbol, name] of ELEMENTS) {
      const letter = nodes.find((node) => node.role === 'LabelText' && node.text === symbol);
      assert.ok(letter && letter.description.startsWith(`${name}, `), `letter ${symbol}: ${JSON.stringify(letter)}`);
    }
    assert.deepEqual(nodes.filter((node) => node.role === 'button').map((node) => node.name), ['Расчёт', 'Сброс', 'Выход']);
    assert.ok(nodes.some((node) => node.name === TITLE && node.role === 'region'), 'the form named by its caption');
    assert.deepEqual(nodes.filter((node) => node.role === 'heading').map((node) => node.name), [TITLE],
                     "the form's caption is the page's one heading");
    const at = (test) => nodes.findIndex(test);
    const lastEntry = nodes.map((node) => node.role).lastIndexOf('textbox');
    const molarCaption = at((node) => node.role === 'LabelText' && node.text === 'Молярная масса соединения');
    assert.ok(lastEntry < molarCaption && molarCaption < at((node) => node.role === 'button'),
              'read as the form shows it: the entries, the results, the buttons');
    // What the one polite live region is told, each change an announcement.
    await user.evaluate(`(() => {
      const regions = document.querySelectorAll('[aria-live], [role=status], [role=alert]:not([hidden])');
      if (regions.length !== 1 || regions[0].getAttribute('aria-live') !== 'polite') throw new Error('not one polite live region');
      window.told = [];
      new MutationObserver(() => told.push(regions[0].textContent)).observe(regions[0], { childList: true, characterData: true, subtree: true });
    })()`);
    const told = () => user.evaluate('told.splice(0)');

    await enter(user, 'Edit1', '6');
    await enter(user, 'Edit2', '12');
    await enter(user, 'Edit3', '6');
    await user.click('#Button2');
    nodes = await tree();
    const molar = nodes.find((node) => node.role === 'LabelText' && node.text === '180 гр/моль');
    assert.ok(molar, 'the molar mass read as a label');
    assert.equal(molar.description, 'Молярная масса соединения');
    const fractions = Object.fromEntries(nodes.filter((node) => node.description.endsWith('массовая доля'))
      .map((node) => [node.description, node.text]));
    assert.equal(fractions['Углерод: массовая доля'], '39,99 %');
    assert.equal(fractions['Водород: массовая доля'], '6,73 %');
    assert.equal(fractions['Кислород: массовая доля'], '53,28 %');
    const results = 'Молярная масса соединения 180 гр/моль, C 39,99 %, H 6,73 %, O 53,28 %';
    assert.deepEqual(await told(), [results], 'the results told once, the hidden columns left out');
    await user.click('#Button2');
    assert.deepEqual((await told()).map((text) => text.trim()), [results], 'told again for the same results');
    await enter(user, 'Edit1', 'x');
    await user.click('#Button2');
    await user.key('Enter');
    assert.deepEqual(await told(), [], 'nothing told for a refused calculation');

    await user.click('#Button3');
    await user.click('#Button2');
    nodes = await tree();
    const box = nodes.find((node) => node.role === 'alertdialog');
    assert.deepEqual(box && [box.name, box.description], [TITLE, 'Введите значения'], 'the notice as an alert dialog');
    await user.key('Enter');
  });

  await t.test('the boxes: modal, centred on the form, focus kept on OK, Enter and Esc close', async () => {
    const user = await fresh({ width: 900, height: 700 });
    for (const close of ['Enter', 'Escape', 'click']) {
      await user.click('#Button2');
      const seen = await user.dialog();
      assert.deepEqual(seen, { title: TITLE, text: 'Введите значения', stop: false, buttons: ['OK'], focused: true });
      const [form, box] = [await user.box('.form'), await user.box('dialog[open]')];
      assert.ok(Math.abs(form.x + form.width / 2 - (box.x + box.width / 2)) <= 1, 'centred across the form');
      assert.ok(Math.abs(form.y + form.height / 2 - (box.y + box.height / 2)) <= 1, 'centred down the form');
      // The backdrop, the box's caption and its text take no focus; Tab does not leave OK.
      await user.click({ x: 5, y: 5 });
      await user.click('dialog[open] .caption');
      await user.click('dialog[open] .box-text');
      // Enter must close the box after a single Tab, which a pair of Tabs could hide.
      await user.key('Tab');
      assert.ok((await user.dialog()).focused, `the focus on OK after Tab, before ${close}`);
      if (close !== 'Enter') {
        await user.key('Shift+Tab');
        assert.ok((await user.dialog()).focused, `the focus on OK after Shift+Tab, before ${close}`);
      }
      await user.click('#Edit1');
      assert.equal(await value(user, 'Edit1'), '0');
      if (close === 'click') await user.click('dialog[open] button');
      else await user.key(close);
      assert.equal(await user.dialog(), null, `closed by ${close}`);
      assert.equal(await user.focused(), 'Button2', 'the focus back on the button');
    }
    await enter(user, 'Edit1', '<b>');
    await user.click('#Button2');
    const error = await user.dialog();
    assert.equal(error.text, "'<b>' is not a valid floating point value.", 'markup shown as text');
    assert.ok(error.stop, 'the error box shows the stop icon');
    assert.equal(await user.evaluate("document.querySelector('dialog[open] .box-text').children.length"), 0);
    await user.key('Enter');
    assert.deepEqual(user.problems, []);
  });

  await t.test('a box taken out of the document by a script ends the modal state', async () => {
    const user = await fresh();
    for (const error of [false, true]) {
      await enter(user, 'Edit1', error ? 'x' : '0');
      await user.click('#Button2');
      assert.ok(await user.dialog(), 'a box open');
      await user.evaluate("document.querySelector('dialog[open]').remove()");
      await user.idle();
      await enter(user, 'Edit1', '6');
      await user.click('#Button2');
      assert.equal(await user.evaluate("document.getElementById('Label1').textContent"), '72 гр/моль', 'the form takes input');
      await user.click('#Button3');
    }
    await user.click('#Button2');
    assert.equal((await user.dialog() || {}).text, 'Введите значения', 'the next box shows');
    await user.key('Enter');
    assert.equal(await user.focused(), 'Button2');
  });

  await t.test('phones and 200% zoom: the whole form in view, scaled as one, boxes kept on it', async () => {
    const user = await fresh();
    const viewport = await user.evaluate("document.querySelector('meta[name=viewport]').content");
    assert.ok(!/user-scalable\s*=\s*(no|0)|maximum-scale/.test(viewport), `the user's zoom left alone: ${viewport}`);
    const views = [
      [360, 640, 3, true], [640, 360, 3, true], [412, 915, 2.625, true], [915, 412, 2.625, true],
      // An 800 x 600 window at 200%.
      [400, 300, 2, false],
    ];
    const view = (width, height, deviceScaleFactor, mobile) => user.page.send('Emulation.setDeviceMetricsOverride',
                                                                               { width, height, deviceScaleFactor, mobile });
    const frames = () => user.evaluate('new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)))');
    // Everything drawn within the view, the box centred on the form, its text whole.
    const seen = () => user.evaluate(`(() => {
      const rect = (node) => { const { left, top, right, bottom } = node.getBoundingClientRect(); return { left, top, right, bottom }; };
      const view = document.documentElement;
      const box = document.querySelector('dialog[open]');
      const text = box && box.querySelector('.box-text');
      return {
        view: [view.clientWidth, view.clientHeight], across: document.scrollingElement.scrollWidth,
        form: rect(document.querySelector('.form')),
        controls: [...document.querySelectorAll('.surface > [data-control]')].map((node) => [node.id, rect(node)]),
        layout: [document.getElementById('Edit5').offsetLeft, document.getElementById('Edit5').offsetWidth],
        box: box && rect(box), cut: text ? text.scrollWidth > text.clientWidth : false,
      };
    })()`);
    const check = (state, where) => {
      const [width] = state.view;
      assert.ok(state.across <= width, `${where}: no scrolling across (${state.across} in ${width})`);
      const { form } = state;
      assert.ok(form.left >= 0 && form.right <= width, `${where}: the form across the view: ${JSON.stringify(form)}`);
      assert.ok(Math.abs((form.right - form.left) / (form.bottom - form.top) - 500 / 220) < 0.01, `${where}: in proportion`);
      for (const [name, box] of state.controls) {
        assert.ok(box.left >= form.left && box.right <= form.right + 0.5, `${where}: ${name} on the form`);
      }
      assert.deepEqual(state.layout, [400, 50], `${where}: the design's layout in the form's own pixels`);
      if (!state.box) return;
      assert.ok(state.box.left >= 0 && state.box.right <= width, `${where}: the box across the view: ${JSON.stringify(state.box)}`);
      assert.ok(!state.cut, `${where}: the box's text whole`);
      const middle = (box) => [(box.left + box.right) / 2, (box.top + box.bottom) / 2];
      const [[fx, fy], [bx, by]] = [middle(form), middle(state.box)];
      assert.ok(Math.abs(fx - bx) <= 1 && Math.abs(fy - by) <= 1, `${where}: the box centred on the form: ${JSON.stringify(state)}`);
    };
    for (const [width, height, scale, mobile] of views) {
      const where = `${width}x${height}`;
      await view(width, height, scale, mobile);
      await user.load();
      check(await seen(), where);
      await enter(user, 'Edit5', 'x,1');
      await user.click('#Button2');
      check(await seen(), `${where} with the error box`);
      if (mobile) {
        await view(height, width, scale, mobile);
        await frames();
        check(await seen(), `${where} turned, the box open`);
        await view(width, height, scale, mobile);
        await frames();
        check(await seen(), `${where} turned back, the box open`);
      }
      await user.key('Enter');
      await enter(user, 'Edit5', '1');
      await user.click('#Button2');
      assert.equal(await user.evaluate("document.getElementById('Label1').textContent"), '32 гр/моль', `${where}: S and Расчёт in reach`);
    }
  });

  await t.test('entries take four characters, counted in code points, however text arrives', async () => {
    const user = await fresh();
    const cases = [
      ['typed', async () => { await enter(user, 'Edit1', '12345'); }, '1234'],
      ['typed outside the BMP', async () => { await enter(user, 'Edit1', '😀😀😀😀😀'); }, '😀😀😀😀'],
      ['typed two-byte separators', async () => { await enter(user, 'Edit1', '٫٫٫٫٫'); }, '٫٫٫٫'],
      ['pasted over', async () => { await user.click('#Edit1'); await user.key('Control+a'); await user.paste('😀23456'); }, '😀234'],
      ['pasted at the end', async () => { await enter(user, 'Edit1', '12'); await user.key('End'); await user.paste('3456'); }, '1234'],
      ['pasted at the start', async () => { await enter(user, 'Edit1', '12'); await user.key('Home'); await user.paste('abc'); }, 'ab12'],
      ['dropped at the start', async () => { await enter(user, 'Edit1', '1'); await user.drop('#Edit1', 'abcdef'); }, 'abc1'],
      ['composed', async () => { await enter(user, 'Edit1', '1'); await user.compose('2345'); }, '1234'],
      ['composed outside the BMP', async () => { await enter(user, 'Edit1', ''); await user.compose('😀😀😀😀😀'); }, '😀😀😀😀'],
    ];
    for (const [way, run, expected] of cases) {
      await run();
      assert.equal(await value(user, 'Edit1'), expected, way);
    }
  });

  await t.test('Undo after a paste cut to four characters gives back the text before it', async () => {
    const user = await fresh();
    const cases = [
      ['at the end', '12', 'End', '3456', '1234'],
      ['over the whole text', '0', 'Control+a', '😀23456', '😀234'],
      ['of several lines, the first kept', '1', 'End', '23456\n7', '1234'],
    ];
    for (const [where, before, key, pasted, cut] of cases) {
      await enter(user, 'Edit1', before);
      await user.key(key);
      await user.paste(pasted);
      assert.equal(await value(user, 'Edit1'), cut, `pasted ${where}`);
      await user.key('Control+z');
      assert.equal(await value(user, 'Edit1'), before, `undone ${where}`);
    }
  });

  await t.test('Tab leaves the page from the last tab stop, Shift+Tab from the first, and comes back', async () => {
    const user = await fresh();
    const focus = (name) => user.evaluate(`Page.focus(Number(document.getElementById('${name}').dataset.control))`);
    // Whether the page kept the last Tab from the browser, whose own walk takes the focus out
    // to its controls (headless Chromium may instead wrap round the page at once).
    await user.evaluate("addEventListener('keydown', (event) => { window.tabKept = event.defaultPrevented; })");
    const walk = async (cases) => {
      for (const [from, key, hidden, next] of cases) {
        await user.evaluate(`document.querySelectorAll('[data-control]').forEach((node) => { node.hidden = node.id === ${JSON.stringify(hidden)}; })`);
        await focus(from);
        await user.key(key);
        const leaves = next !== 'Button2';
        assert.equal(await user.evaluate('window.tabKept'), !leaves, `${key} from ${from} ${leaves ? 'is the browser\'s' : 'stays in the form'}`);
        if (await user.evaluate('document.activeElement === document.body')) await user.key(key);
        assert.equal(await user.focused(), next, `${key} from ${from}, then back`);
      }
    };
    const edges = [
      // from, key, control hidden, where the focus comes back
      ['Button3', 'Tab', null, 'Edit1'],
      ['Edit1', 'Shift+Tab', null, 'Button3'],
    ];
    await walk([...edges, ['Button2', 'Tab', 'Button3', 'Edit1'], ['Edit5', 'Tab', null, 'Button2']]);
    // The same where the document's order differs from the tab order: Button1, third in the
    // tab order, last in the document, and Edit2 first.
    await user.evaluate(`(() => {
      const surface = document.querySelector('.surface');
      surface.append(document.getElementById('Button1'));
      surface.prepend(document.getElementById('Edit2'));
    })()`);
    await walk(edges);
  });

  await t.test('the keyboard: AutoSelect from the keyboard only, Enter in an entry, keys on a button', async () => {
    const user = await fresh();
    assert.equal(await user.focused(), 'Edit1', 'the carbon entry focused at start-up');
    assert.equal(await user.evaluate("document.activeElement.selectionEnd - document.activeElement.selectionStart"), 1);
    await user.key('Enter');
    assert.equal(await user.dialog(), null, 'Enter in an entry runs nothing');
    await user.click('#Edit2', { x: 40, y: 10 });
    assert.equal(await user.evaluate("document.activeElement.selectionEnd - document.activeElement.selectionStart"), 0,
                 'a click places the caret');
    await user.key('Tab');
    assert.equal(await user.evaluate("document.activeElement.id + ':' + (document.activeElement.selectionEnd - document.activeElement.selectionStart)"),
                 'Edit3:1', 'Tab into an entry selects its text');
    for (const key of ['Enter', ' ']) {
      await user.click('#Button3');
      await user.key('Shift+Tab');
      assert.equal(await user.focused(), 'Button2');
      await user.key(key);
      assert.equal((await user.dialog() || {}).text, 'Введите значения', `${JSON.stringify(key)} presses the button`);
      await user.key('Enter');
    }
  });

  await t.test('with nothing focused, Tab and Shift+Tab start at either end of the tab order', async () => {
    const user = await fresh();
    for (const [key, lands] of [['Tab', 'Edit1'], ['Shift+Tab', 'Button3']]) {
      await user.click({ x: 3, y: 3 });
      assert.equal(await user.evaluate('document.activeElement === document.body'), true, 'a click beside the form');
      await user.key(key);
      assert.equal(await user.focused(), lands, key);
    }
  });

  await t.test('a click on a static text, a label or the surface leaves the focus where it is', async () => {
    const user = await fresh();
    await user.click('#Edit3');
    // Below a letter's or the caption's whole lines, then on a result label and beside it.
    for (const [target, at] of [['#StaticText1', { x: 3, y: 18 }], ['#StaticText6', { x: 5, y: 18 }],
                                ['#StaticText6', { x: 5, y: 5 }], ['#Label1', { x: 5, y: 5 }], ['.surface', { x: 470, y: 5 }]]) {
      await user.click(target, at);
      assert.equal(await user.focused(), 'Edit3', `a click on ${target} at ${JSON.stringify(at)}`);
    }
  });

  await t.test('a result label shows its caption as a tooltip only when too narrow for it', async () => {
    const user = await fresh();
    const tips = () => user.evaluate(`['Label1', 'Label2', 'Label6'].map((name) => document.getElementById(name).title)`);
    await enter(user, 'Edit1', '9999');
    await enter(user, 'Edit5', '9999');
    await user.click('#Button2');
    assert.deepEqual(await tips(), ['440656 гр/моль', '', ''], 'the molar mass too wide for its label');
    await enter(user, 'Edit1', '1');
    await enter(user, 'Edit5', '1');
    await user.click('#Button2');
    assert.deepEqual(await tips(), ['', '', ''], 'every caption fits');
  });

  await t.test("the decimal separator of the browser's language, read again when it changes", async () => {
    const user = await fresh();
    for (const [language, separator] of [['ru-RU', ','], ['en-US', '.'], ['ar-EG', '٫'], ['de', ',']]) {
      await user.setLanguage(language);
      await enter(user, 'Edit1', `1${separator}5`);
      await user.click('#Button2');
      assert.equal(await user.dialog(), null, `${language}: 1${separator}5 is a count`);
      assert.equal(await user.evaluate("document.getElementById('Label1').textContent"), '18 гр/моль');
      assert.equal(await user.evaluate("document.getElementById('StaticText1').title"), `Углерод, 12${separator}01`);
      await user.click('#Button3');
    }
    for (const [args, separator] of [[['--accept-lang=en-US'], '.'], [['--accept-lang=fr-FR'], ',']]) {
      const other = await Site.start(args);
      try {
        const user = await other.open();
        assert.equal(await user.evaluate("document.getElementById('StaticText1').title"), `Углерод, 12${separator}01`, args[0]);
      } finally {
        await other.stop();
      }
    }
  });

  await t.test('a link that calculates, and the address as the link of what is shown', async () => {
    const shown = (user) => user.evaluate(`({
      search: location.search, history: history.length, molar: document.getElementById('Label1').textContent,
      entries: [...document.querySelectorAll('input.edit')].map((entry) => (entry.hidden ? '-' : entry.value)).join(' '),
      notice: document.getElementById('link-notice').hidden ? '' : document.getElementById('link-notice').textContent,
    })`);
    const user = await fresh({ path: '?C=6&H=12&O=6' });
    let seen = await shown(user);
    assert.deepEqual({ ...seen, history: undefined }, { search: '?C=6&H=12&O=6', history: undefined, molar: '180 гр/моль', entries: '6 12 6 - -', notice: '' });
    const visits = seen.history;

    await enter(user, 'Edit1', '7,5');
    await user.click('#Button2');
    assert.equal((await shown(user)).search, '?C=7,5&H=12&O=6', 'the address follows each calculation');
    await enter(user, 'Edit2', '');
    await user.click('#Button2');
    await user.key('Enter');
    assert.equal((await shown(user)).search, '?C=7,5&H=12&O=6', 'a refused calculation leaves it');
    await user.click('#Button3');
    seen = await shown(user);
    assert.deepEqual([seen.search, seen.history], ['', visits], 'Reset: the plain page, and no new history entry');

    // A text too long for its entry fills nothing and calculates nothing; the page says why.
    const refused = await fresh({ path: '?C=6&N=12345' });
    seen = await shown(refused);
    assert.deepEqual([seen.molar.trim(), seen.entries, await refused.dialog()], ['', '0 0 0 0 0', null]);
    assert.equal(seen.notice, 'Ссылка не заполнила поля: значение N в ней длиннее, чем помещается в поле.');
    await refused.click('#Button3');
    assert.equal((await shown(refused)).notice, '', 'the notice gone with the next press');
    // Any subset of the letters, the texts as if typed: what a user would have seen.
    const typed = await fresh({ path: '?S=2&x=1&O=%3Cb%3E' });
    assert.equal((await typed.dialog()).text, "'<b>' is not a valid floating point value.");
  });

  await t.test('Exit ends the program; the page says so and starts it again', async () => {
    const user = await fresh();
    await user.click('#Button1');
    assert.equal(await user.evaluate("document.querySelector('.form')"), null, 'the form gone');
    assert.equal(await user.evaluate("document.getElementById('ended').hidden"), false);
    assert.match(await user.evaluate("document.getElementById('ended').textContent"), /Программа завершена/);
    await user.page.send('Accessibility.enable');
    const focused = (await user.page.send('Accessibility.getFullAXTree')).nodes
      .find((node) => node.role.value !== 'RootWebArea' && node.properties && node.properties.some((property) => property.name === 'focused' && property.value.value));
    assert.equal(focused && focused.name && focused.name.value, 'Программа завершена.', 'the focus on the notice');
    const link = await user.box('#ended a');
    const loaded = user.page.waitFor('Page.loadEventFired');
    for (const type of ['mousePressed', 'mouseReleased']) {
      await user.page.send('Input.dispatchMouseEvent', { type, x: link.x + 5, y: link.y + 5, button: 'left', clickCount: 1 });
    }
    await loaded;
    await user.idle();
    assert.deepEqual((await user.controls()).filter((control) => control.name.startsWith('Edit')).map((control) => control.text),
                     ['0', '0', '0', '0', '0'], 'started again');
    assert.deepEqual(user.problems, []);
  });

  await t.test('installable, and offline a reload is served by the service worker', async () => {
    const own = await Site.start();
    try {
      const user = await own.open();
      await user.evaluate('navigator.serviceWorker.ready.then(() => true)');
      await user.evaluate("navigator.serviceWorker.controller ? true : new Promise((resolve) => navigator.serviceWorker.addEventListener('controllerchange', () => resolve(true)))");
      const { installabilityErrors } = await user.page.send('Page.getInstallabilityErrors');
      // The test's browser context is a private one, where nothing installs.
      assert.deepEqual(installabilityErrors.filter((error) => error.errorId !== 'in-incognito'), [],
                       'installable as an app');
      const manifest = await user.page.send('Page.getAppManifest');
      assert.deepEqual(manifest.errors, [], 'the manifest as the browser reads it');
      await new Promise((resolve) => { own.server.close(resolve); own.server.closeAllConnections(); });
      await user.load();
      await enter(user, 'Edit1', '1');
      await user.click('#Button2');
      assert.equal(await user.evaluate("document.getElementById('Label1').textContent"), '12 гр/моль');
      assert.deepEqual(user.problems.filter((problem) => !/ERR_CONNECTION_REFUSED|Failed to load resource/.test(problem)), []);
    } finally {
      await own.browser.close();
    }
  });

  await t.test('safety: the CSP, no request elsewhere, no cookie, no storage but the cache', async () => {
    const user = await fresh();
    const requests = [];
    user.page.on('Network.requestWillBeSent', ({ request }) => requests.push(request.url));
    await user.page.send('Network.enable');
    await user.load();
    await enter(user, 'Edit1', '6');
    await user.click('#Button2');
    await enter(user, 'Edit1', '');
    await user.click('#Button2');
    await user.key('Escape');
    const csp = await user.evaluate("document.querySelector('meta[http-equiv=Content-Security-Policy]').content");
    for (const rule of ["default-src 'none'", "script-src 'self' 'wasm-unsafe-eval'", "style-src 'sha256-", "require-trusted-types-for 'script'"]) {
      assert.ok(csp.includes(rule), `the policy has ${rule}`);
    }
    assert.ok(!/unsafe-inline|'unsafe-eval'/.test(csp), 'no inline code, no eval');
    // The page's font is a data URL inside it, no request anywhere.
    const fetched = requests.filter((url) => !url.startsWith('data:'));
    assert.ok(fetched.length > 0 && fetched.every((url) => url.startsWith(site.url)), `own files only: ${fetched}`);
    const storage = await user.evaluate(`(async () => ({
      cookie: document.cookie, local: localStorage.length, session: sessionStorage.length,
      databases: (await indexedDB.databases()).length,
      caches: (await caches.keys()).filter((name) => !name.startsWith('elemental-composition-')).length,
    }))()`);
    assert.deepEqual(storage, { cookie: '', local: 0, session: 0, databases: 0, caches: 0 });
    const refused = await user.evaluate(`(() => {
      try { document.createElement('div').innerHTML = '<b>x</b>'; return 'markup accepted'; }
      catch (failure) { return failure.name; }
    })()`);
    assert.equal(refused, 'TypeError', 'Trusted Types refuse a string as markup');
    assert.deepEqual(user.problems.filter((problem) => !problem.includes('TrustedHTML')), [], 'no console error, no CSP violation');
  });

  await t.test('a dark colour scheme: the form and its entries dark, their texts light', async () => {
    const user = await fresh();
    await user.page.send('Emulation.setEmulatedMedia', { features: [{ name: 'prefers-color-scheme', value: 'dark' }] });
    const colours = await user.evaluate(`(() => {
      const luminance = (colour) => {
        const linear = colour.match(/[\\d.]+/g).slice(0, 3).map((part) => {
          const c = Number(part) / 255;
          return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
        });
        return 0.2126 * linear[0] + 0.7152 * linear[1] + 0.0722 * linear[2];
      };
      const of = (selector) => {
        const style = getComputedStyle(document.querySelector(selector));
        return [luminance(style.backgroundColor), luminance(style.color)];
      };
      return { form: of('.form'), edit: of('#Edit1'), button: of('#Button2'), letter: [of('.form')[0], luminance(getComputedStyle(document.getElementById('StaticText1')).color)] };
    })()`);
    // Light text on a darker ground, at the contrast that WCAG asks of body text.
    for (const [part, [background, text]] of Object.entries(colours)) {
      const contrast = (text + 0.05) / (background + 0.05);
      assert.ok(background < 0.2 && contrast >= 4.5, `${part}: background ${background.toFixed(2)}, contrast ${contrast.toFixed(1)}`);
    }
  });
});
