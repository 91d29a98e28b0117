// The browser's half of the web action driver: what tests/web/action_driver.cpp asks for, done
// on the program's page in headless Chromium with trusted input. One browser for the whole
// run, one fresh page for each case. Requests and answers are texts whose fields are
// separated by U+001F; lists in an answer are too.
'use strict';

const { Site } = require('../../scripts/web/session.js');

const FIELD = '\u001f';
// The languages whose decimal sign is each separator the cases use; others are given to the
// page's Intl directly, as no language has them.
const LANGUAGE_OF = { ',': 'ru-RU', '.': 'en-US', '٫': 'ar-EG' };
const KEYS = {
  Tab: 'Tab', Enter: 'Enter', KeypadEnter: 'NumpadEnter', Space: ' ', Escape: 'Escape',
  Left: 'ArrowLeft', Right: 'ArrowRight', Up: 'ArrowUp', Down: 'ArrowDown', Home: 'Home',
  End: 'End', Delete: 'Delete', C: 'c',
};
const PREFIX = { None: '', Shift: 'Shift+', Control: 'Control+', Alt: 'Alt+' };
// Where the form's surface is clear of every control, in the form's design.
const CLEAR_OF_CONTROLS = { x: 10, y: 90 };

let site = null;
let user = null;
let faults = [];
let view = null;  // every control's state, read once after each step

const js = (value) => JSON.stringify(value);
const node = (name) => `document.getElementById(${js(name)})`;

// The program started anew on the same page, in the browser's first language: a new page
// would cost a browser context and a first visit each time.
async function fresh() {
  if (site === null) site = await Site.start(['--accept-lang=ru-RU']);
  if (user === null) {
    user = await site.open();
    await user.allowClipboard();
  } else {
    await setSeparator(',');
    await user.load();
  }
  faults = [];
  user.problems.length = 0;
  view = null;
}

async function controls() {
  if (view === null) view = await user.controls();
  return view;
}

async function control(name) {
  const found = (await controls()).find((entry) => entry.name === name);
  if (!found) faults.push(`the window has no control ${name}`);
  return found || { name, shown: false, text: '' };
}

// After a click or a key: the box it opened, read and closed as asked; none, "".
async function dialogAfter(close) {
  const seen = await user.dialog();
  if (seen === null) return '';
  if (close === 'EnterKey') await user.key('Enter');
  else if (close === 'EscapeKey') await user.key('Escape');
  else await user.click('dialog[open] button');
  if (await user.dialog() !== null) faults.push('the dialog did not close');
  const icon = seen.stop ? 'Stop' : 'None';
  return ['dialog', seen.title, seen.text, icon, ...seen.buttons].join(FIELD);
}

async function setSeparator(separator) {
  const language = LANGUAGE_OF[separator];
  await user.evaluate(`(() => {
    const format = Intl.NumberFormat.prototype;
    if (!window.ecFormatToParts) window.ecFormatToParts = format.formatToParts;
    format.formatToParts = window.ecFormatToParts;
    const separator = ${language ? 'null' : js(separator)};
    if (separator === null) return;
    format.formatToParts = function (value) {
      const parts = window.ecFormatToParts.call(this, value);
      return separator === '' ? parts.filter((part) => part.type !== 'decimal')
        : parts.map((part) => (part.type === 'decimal' ? { type: 'decimal', value: separator } : part));
    };
  })()`);
  if (language) {
    await user.page.send('Network.setUserAgentOverride', {
      userAgent: await user.evaluate('navigator.userAgent'), acceptLanguage: language,
    });
  }
}

const OPERATIONS = {
  fresh,
  setSeparator,
  async announce() {
    await user.evaluate("window.dispatchEvent(new Event('languagechange'))");
    await user.idle();
  },
  async click(name, close) {
    await user.click(`#${name}`);
    return dialogAfter(close);
  },
  async key(key, modifier, close) {
    await user.key(PREFIX[modifier] + KEYS[key]);
    // Tab past the form's last tab stop (Shift+Tab past its first) goes to the browser's own
    // controls, one stop on the way round; the next brings the focus back.
    if (KEYS[key] === 'Tab' && await user.evaluate('document.activeElement === document.body')) {
      await user.key(PREFIX[modifier] + KEYS[key]);
    }
    return dialogAfter(close);
  },
  type: (text) => user.type(text),
  paste: (text) => user.paste(text),
  clipboard: () => user.evaluate('navigator.clipboard.readText()'),
  // With the right button; the page's menu read, then an item clicked or the menu closed.
  async contextMenu(name, choose) {
    if (name) {
      await user.rightClick(`#${name}`);
    } else {
      const surface = await user.box('.form .surface');
      await user.rightClick({ x: surface.x + CLEAR_OF_CONTROLS.x, y: surface.y + CLEAR_OF_CONTROLS.y });
    }
    const items = await user.evaluate(`(() => {
      const menu = document.querySelector('.popup-menu');
      return menu ? [...menu.querySelectorAll('[role=menuitem]')].map((item) => item.textContent) : null;
    })()`);
    if (items === null) return '';
    const chosen = items.indexOf(choose);
    if (choose && chosen >= 0) await user.click(`.popup-menu [role=menuitem]:nth-child(${chosen + 1})`);
    else await user.key('Escape');
    if (await user.evaluate("document.querySelector('.popup-menu') !== null")) faults.push('a menu stayed open');
    return ['menu', ...items].join(FIELD);
  },
  async focus(name) {
    await user.evaluate(`Page.focus(Number(${node(name)}.dataset.control))`);
  },
  async unfocus() {
    await user.evaluate('document.activeElement && document.activeElement.blur()');
  },
  focused: () => user.evaluate(
    "document.activeElement && document.activeElement.dataset.control ? document.activeElement.id : ''"),
  async setVisible(name, shown) {
    await user.evaluate(`Page.setVisible(Number(${node(name)}.dataset.control), ${shown === '1'})`);
  },
  // As the form's resize grip leaves it: the box sized so that its inside is as asked.
  async resizeClient(width, height) {
    await user.evaluate(`(() => {
      const form = document.querySelector('.form');
      const client = form.querySelector('.client');
      form.style.width = \`\${Number(${width}) + form.offsetWidth - client.offsetWidth}px\`;
      form.style.height = \`\${Number(${height}) + form.offsetHeight - client.offsetHeight}px\`;
    })()`);
    await user.idle();
  },
  // Inside what the client area shows, its scroll bars left out.
  inView: (name) => user.evaluate(`(() => {
    const client = document.querySelector('.client');
    const area = client.getBoundingClientRect();
    const box = ${node(name)}.getBoundingClientRect();
    const right = area.left + client.clientLeft + client.clientWidth;
    const bottom = area.top + client.clientTop + client.clientHeight;
    return box.left >= area.left && box.top >= area.top && box.right <= right && box.bottom <= bottom ? '1' : '0';
  })()`),
  names: async () => (await controls()).map((entry) => entry.name).join(FIELD),
  text: async (name) => (await control(name)).text,
  selected: (name) => user.evaluate(`(() => {
    const entry = ${node(name)};
    return entry.value.slice(entry.selectionStart, entry.selectionEnd);
  })()`),
  hint: (name) => user.evaluate(`${node(name)}.title`),
  visible: async (name) => ((await control(name)).shown ? '1' : '0'),
  windowShown: () => user.evaluate("document.querySelector('.form') !== null ? '1' : '0'"),
  faults() {
    const all = [...faults, ...user.problems];
    faults = [];
    user.problems.length = 0;
    return all.join(FIELD);
  },
};

// What only reads leaves the window's state as it was.
const READS = new Set(['names', 'text', 'selected', 'hint', 'visible', 'inView', 'focused', 'windowShown', 'faults']);

async function call(request) {
  const [operation, ...args] = request.split(FIELD);
  if (!READS.has(operation)) view = null;
  try {
    const answer = await OPERATIONS[operation](...args);
    return typeof answer === 'string' ? answer : '';
  } catch (failure) {
    faults.push(`${operation}: ${failure.message}`);
    return '';
  }
}

async function stop() {
  if (site !== null) await site.stop();
  site = null;
}

module.exports = { call, stop };
