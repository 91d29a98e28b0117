// The program's page in headless Chromium, as a user meets it: the site served on the
// loopback, one page in a fresh browser context, and trusted keyboard and mouse input
// through the DevTools protocol. Shared by the page's tests, the action driver, the
// screenshot and the start-up measurement.
'use strict';

const path = require('node:path');
const { Browser } = require('./chromium.js');
const { serve } = require('../serve-web');

const SITE = process.env.EC_SITE || path.join(__dirname, '../../build-web/site');

// Keys by their DOM name: the code, the Windows virtual key, the text a press types and, for
// a second key of the same name, its name and location.
const KEYS = {
  Tab: ['Tab', 9, ''],
  Enter: ['Enter', 13, '\r'],
  NumpadEnter: ['NumpadEnter', 13, '\r', 'Enter', 3],
  Escape: ['Escape', 27, ''],
  ' ': ['Space', 32, ' '],
  Backspace: ['Backspace', 8, ''],
  Delete: ['Delete', 46, ''],
  Home: ['Home', 36, ''],
  End: ['End', 35, ''],
  c: ['KeyC', 67, 'c'],
  ArrowLeft: ['ArrowLeft', 37, ''],
  ArrowUp: ['ArrowUp', 38, ''],
  ArrowRight: ['ArrowRight', 39, ''],
  ArrowDown: ['ArrowDown', 40, ''],
  a: ['KeyA', 65, 'a'],
  v: ['KeyV', 86, 'v'],
  z: ['KeyZ', 90, 'z'],
};
const MODIFIERS = { Alt: 1, Control: 2, Meta: 4, Shift: 8 };
// Editing commands the browser runs for shortcuts; headless Chromium maps no keys itself.
const COMMANDS = { 'Control+a': ['selectAll'], 'Control+c': ['copy'], 'Control+v': ['paste'], 'Control+z': ['undo'] };

class Site {
  /// Serves the site and starts a browser with `args` (e.g. --accept-lang=ru).
  static async start(args = ['--accept-lang=ru'], folder = SITE) {
    const { server, url } = await serve(folder);
    const browser = await Browser.launch(args);
    return new Site(server, url, browser);
  }

  constructor(server, url, browser) {
    this.server = server;
    this.url = url;
    this.browser = browser;
  }

  /// A fresh page of the program, shown and idle, with its problems collected.
  async open(options = {}) {
    const page = await this.browser.newPage(options);
    const user = new User(page, this.url);
    await user.load(options.path || '');
    return user;
  }

  async stop() {
    await this.browser.close();
    await new Promise((resolve) => {
      this.server.close(resolve);
      this.server.closeAllConnections();
    });
  }
}

/// One page, and what a user does on it.
class User {
  constructor(page, url) {
    this.page = page;
    this.url = url;
    this.problems = [];
    page.on('Runtime.exceptionThrown', ({ exceptionDetails }) => {
      const detail = exceptionDetails.exception ? exceptionDetails.exception.description : exceptionDetails.text;
      this.problems.push(`exception: ${detail}`);
    });
    page.on('Runtime.consoleAPICalled', ({ type, args }) => {
      if (type === 'error' || type === 'warning' || type === 'assert') {
        this.problems.push(`console.${type}: ${args.map((arg) => arg.value || arg.description).join(' ')}`);
      }
    });
    // CSP violations, failed loads and the browser's own errors come as log entries.
    page.on('Log.entryAdded', ({ entry }) => {
      if (entry.level === 'error' || entry.level === 'warning') this.problems.push(`${entry.source}: ${entry.text}`);
    });
  }

  /// Navigates to the program (or `suffix` of the site) and waits until it is idle.
  async load(suffix = '') {
    await this.page.send('Log.enable');
    await this.page.navigate(this.url + suffix);
    await this.idle();
  }

  evaluate(expression) {
    return this.page.evaluate(expression);
  }

  /// Until the program has handled every event and waits for the next, a box is open, or
  /// the program has ended.
  idle() {
    return this.evaluate(`new Promise((resolve, reject) => {
      const started = Date.now();
      const check = () => {
        if (typeof Page !== 'undefined' && Page.idle()) resolve(true);
        else if (Date.now() - started > 10000) reject(new Error('the program is not idle after 10 s'));
        else setTimeout(check, 2);
      };
      check();
    })`);
  }

  /// Presses and releases a key, e.g. "Tab", "Shift+Tab", "Control+a", "Enter", "x".
  async key(combination) {
    const parts = combination.split('+');
    const name = parts.pop() || '+';
    const modifiers = parts.reduce((sum, part) => sum | MODIFIERS[part], 0);
    const [code, keyCode, typed, key = name, location = 0] = KEYS[name] || ['', 0, name];
    const text = modifiers & (MODIFIERS.Control | MODIFIERS.Alt | MODIFIERS.Meta) ? '' : typed;
    const common = { key, code, windowsVirtualKeyCode: keyCode, nativeVirtualKeyCode: keyCode, modifiers, location };
    await this.page.send('Input.dispatchKeyEvent', {
      ...common, type: text ? 'keyDown' : 'rawKeyDown', text, unmodifiedText: text,
      commands: COMMANDS[combination] || [],
    });
    await this.page.send('Input.dispatchKeyEvent', { ...common, type: 'keyUp' });
    await this.idle();
  }

  /// Types `text` one character (code point) at a time, as key presses.
  async type(text) {
    for (const character of Array.from(text)) await this.key(character);
  }

  /// The element's box in the viewport, in CSS pixels.
  box(selector) {
    return this.evaluate(`(() => {
      const node = document.querySelector(${JSON.stringify(selector)});
      if (!node) return null;
      const { x, y, width, height } = node.getBoundingClientRect();
      return { x, y, width, height };
    })()`);
  }

  /// A right click at a point of the viewport, or at the centre of an element.
  async rightClick(target) {
    const { x, y } = typeof target === 'string' ? await this.centre(target) : target;
    for (const type of ['mousePressed', 'mouseReleased']) {
      await this.page.send('Input.dispatchMouseEvent', { type, x, y, button: 'right', buttons: type === 'mousePressed' ? 2 : 0, clickCount: 1 });
    }
    await this.idle();
  }

  async centre(selector) {
    const box = await this.box(selector);
    if (box === null) throw new Error(`nothing to click: ${selector}`);
    return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
  }

  /// A left click at a point of the viewport, or at the centre (or `at`) of an element.
  async click(target, at = null) {
    let x;
    let y;
    if (typeof target === 'string') {
      await this.evaluate(`document.querySelector(${JSON.stringify(target)})?.scrollIntoView({ block: 'nearest', inline: 'nearest' })`);
      const box = await this.box(target);
      if (box === null) throw new Error(`nothing to click: ${target}`);
      x = box.x + (at ? at.x : box.width / 2);
      y = box.y + (at ? at.y : box.height / 2);
    } else {
      ({ x, y } = target);
    }
    // No move first: the browser aligns moves with its frames, a frame's wait each.
    for (const type of ['mousePressed', 'mouseReleased']) {
      await this.page.send('Input.dispatchMouseEvent', { type, x, y, button: 'left', buttons: type === 'mousePressed' ? 1 : 0, clickCount: 1 });
    }
    await this.idle();
  }

  /// Lets the page read and write the clipboard, as a focused page may.
  async allowClipboard() {
    await this.page.browser.send('Browser.grantPermissions', {
      origin: new URL(this.url).origin, browserContextId: this.page.contextId,
      permissions: ['clipboardReadWrite', 'clipboardSanitizedWrite'],
    });
    await this.page.send('Emulation.setFocusEmulationEnabled', { enabled: true });
  }

  /// Puts `text` on the clipboard, as copying it elsewhere would.
  async setClipboard(text) {
    await this.allowClipboard();
    await this.evaluate(`navigator.clipboard.writeText(${JSON.stringify(text)})`);
  }

  async paste(text) {
    await this.setClipboard(text);
    await this.key('Control+v');
  }

  /// Drops `text` from another application onto the element, at its left end.
  async drop(selector, text) {
    const box = await this.box(selector);
    const x = box.x + 3;
    const y = box.y + box.height / 2;
    const data = { items: [{ mimeType: 'text/plain', data: text }], dragOperationsMask: 1 };
    for (const type of ['dragEnter', 'dragOver', 'drop']) {
      await this.page.send('Input.dispatchDragEvent', { type, x, y, data });
    }
    await this.idle();
  }

  /// Composes `text` through an input method, then commits it.
  async compose(text) {
    const characters = Array.from(text);
    for (let i = 1; i <= characters.length; ++i) {
      const part = characters.slice(0, i).join('');
      await this.page.send('Input.imeSetComposition', { text: part, selectionStart: part.length, selectionEnd: part.length });
    }
    await this.page.send('Input.insertText', { text });
    await this.idle();
  }

  /// Makes `language` the browser's language and sends the page its notice of the change,
  /// which the protocol's override does not send itself.
  async setLanguage(language) {
    await this.page.send('Network.setUserAgentOverride', { userAgent: await this.evaluate('navigator.userAgent'), acceptLanguage: language });
    await this.evaluate("window.dispatchEvent(new Event('languagechange'))");
    await this.idle();
  }

  /// The open box: caption, text, whether it shows the stop icon, its buttons; or null.
  dialog() {
    return this.evaluate(`(() => {
      const box = document.querySelector('dialog[open]');
      if (!box) return null;
      return {
        title: box.querySelector('.caption').textContent,
        text: box.querySelector('.box-text').textContent,
        stop: box.querySelector('.stop-icon') !== null,
        buttons: [...box.querySelectorAll('button')].map((button) => button.textContent),
        focused: document.activeElement === box.querySelector('button'),
      };
    })()`);
  }

  /// Every control: name, shown (as drawn, whatever the style rules say), text, in the
  /// document's order.
  controls() {
    return this.evaluate(`[...document.querySelectorAll('.surface > [data-control]')].map((node) => ({
      name: node.id,
      shown: node.checkVisibility(),
      text: node.localName === 'input' ? node.value : node.textContent,
    }))`);
  }

  focused() {
    return this.evaluate('document.activeElement ? document.activeElement.id : ""');
  }

  async screenshot() {
    const { data } = await this.page.send('Page.captureScreenshot', { format: 'png' });
    return Buffer.from(data, 'base64');
  }

  close() {
    return this.page.close();
  }
}

module.exports = { Site, User, SITE };
